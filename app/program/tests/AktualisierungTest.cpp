// The update of an installation as its administrator meets it: "VELTARA Finanzbuchhaltung
// aktualisieren..." of the help menu opens the wizard on the real start path; a signed package
// is chosen, the data are backed up and the package goes to the install command (a script here
// that records what it gets). The next start finishes the update and shows its last page, which
// lifts the maintenance lock. A tampered package never gets past its page.

#include "app/program/tests/ProgrammStart.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/update/FVeltaraAktualisieren.h"
#include "app/update/UpdateLauf.h"
#include "app/update/tests/UpdateTestPakete.h"
#include "base/utils/UpdateUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtTest/QTest>

namespace {

class Aktualisierung : public ErsterTag {
protected:
    // The installation's ini: the test's release key and the recording install command.
    void einstellen(int exitCode)
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        ini->WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), key.oeffentlich);
        ini->WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel),
                         u'"' + updatetest::installationsSkript(tmp.file(QStringLiteral("werkzeug")), protokoll(), exitCode) + u'"');
    }
    QString protokoll() { return tmp.file(QStringLiteral("werkzeug/installiert.txt")); }
    QStringList installiert() { return QString::fromUtf8(updatetest::lesen(protokoll())).split(u'\n', Qt::SkipEmptyParts); }
    static void klick(QWidget* w)
    {
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Through the pages with a package file: mode, package, options, summary.
    void paketWaehlen(TfmVeltaraAktualisieren* w, const QString& paket, bool erwartetGut)
    {
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsModus);
        EXPECT_EQ(w->pnTitle->text(), QStringLiteral("Aktualisierungsmethode wählen"));
        klick(w->rbPaket);
        EXPECT_EQ(w->nbOk->text(), QStringLiteral("&Aktualisieren"));
        klick(w->nbForward);
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsPaketdatei);
        setzeFokus(w->edQuellpaket);
        tippe(paket);
        QApplication::processEvents();
        EXPECT_EQ(w->nbForward->isEnabled(), erwartetGut) << w->lbInfoPaket->text().toStdString();
    }
    updatetest::Schluessel key;
};

TEST_F(Aktualisierung, TheHelpMenuUpdatesFromASignedPackageAndTheNextStartFinishes)
{
    ersterStartErwarten();
    QString lockFile, sicherung;
    const QString paket = tmp.file(QStringLiteral("medium/FB-00200.zap"));
    const int rc = starten([&](TfmMainFibu& main) {
        einstellen(0);
        updatetest::paketBauen(paket, QStringLiteral("0.200.0"), key.geheim);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        QAction* befehl = main.Aktion(QStringLiteral("miAktualisieren"));
        ASSERT_NE(befehl, nullptr);
        EXPECT_EQ(befehl->text(), QStringLiteral("VELTARA Finanzbuchhaltung aktualisieren..."));
        ASSERT_TRUE(befehl->isEnabled()) << "the administrator may update";
        const QString mandantOrdner = dbMandant->fLocation;
        ui.services.ExpectModal(QStringLiteral("fmVeltaraAktualisieren"), [&](TFormBase* f) {
            auto* w = qobject_cast<TfmVeltaraAktualisieren*>(f);
            ASSERT_NE(w, nullptr);
            // The program's databases are closed while the wizard works on them.
            EXPECT_EQ(dbMandant, nullptr);
            lockFile = w->fEingaben.maintenanceLockFile;
            paketWaehlen(w, paket, true);
            EXPECT_TRUE(w->lbInfoPaket->text().startsWith(QStringLiteral("Diese Datei ist ein VELTARA-Aktualisierungspaket für ")
                                                                         + VeltaraConst::ProductName() + QStringLiteral(" 0.200 (Release 0 Build 0).")))
                << w->lbInfoPaket->text().toStdString();
            klick(w->nbForward);
            ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsOptionen);
            EXPECT_TRUE(w->cbSichern->isChecked());
            klick(w->nbForward);
            ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsZusammenfassung);
            EXPECT_EQ(w->edZusModus->text(), QStringLiteral("Ein bereits vorhandenes Aktualisierungspaket jetzt installieren"));
            EXPECT_TRUE(w->meZusQuelle->text().contains(QStringLiteral("[FB-00200.zap]")));
            klick(w->nbOk);
            EXPECT_TRUE(w->fWarten) << w->lbSichernInfo->text().toStdString();
            EXPECT_EQ(w->ModalResult(), mrOk);
        });
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(mandantOrdner.size() > 0);
    });
    EXPECT_EQ(rc, 0);

    const QStringList args = installiert();
    ASSERT_EQ(args.size(), 1);
    EXPECT_TRUE(args[0].endsWith(QStringLiteral("/veltara-fibu_0.200.0.0.deb"))) << args[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(lockFile)) << lockFile.toStdString();
    {
        TUpdateState st(ProgOrdnerINST);
        EXPECT_EQ(st.state(), usStartFinalize);
        sicherung = st.backupDir();
        EXPECT_EQ(st.archiveNames(), (QStringList {QStringLiteral("System.zav"), QStringLiteral("Daten.zav")}));
    }
    EXPECT_TRUE(QFileInfo::exists(sicherung + QStringLiteral("Daten.zav")));

    // The first start of the new version converts the clients (its log-in), finishes the update
    // and shows its last page.
    wiederAnmeldenErwarten();
    ui.services.ExpectMessage(QStringLiteral("Öffne alle Datenbanken"), mrOk);
    bool letzteSeite = false;
    ui.services.ExpectModal(QStringLiteral("fmVeltaraAktualisieren"), [&](TFormBase* f) {
        auto* w = qobject_cast<TfmVeltaraAktualisieren*>(f);
        ASSERT_NE(w, nullptr);
        letzteSeite = w->pcAktualisieren->currentWidget() == w->tsNeuerungen;
        EXPECT_EQ(w->nbCancel->text(), QStringLiteral("Drucken"));
        // The other users are let in again.
        EXPECT_FALSE(QFileInfo::exists(lockFile));
        klick(w->nbOk);
        EXPECT_EQ(w->ModalResult(), mrAbort);
    });
    wiederAnmeldenErwarten();
    const int rc2 = starten([&](TfmMainFibu&) { EXPECT_TRUE(letzteSeite); });
    EXPECT_EQ(rc2, 0);
    EXPECT_TRUE(!TUpdateState::Exists(ProgOrdnerINST) || TUpdateState(ProgOrdnerINST).state() == usFine);
}

TEST_F(Aktualisierung, ATamperedPackageIsRefusedOnItsPageAndCancelBringsTheSessionBack)
{
    ersterStartErwarten();
    const QString paket = tmp.file(QStringLiteral("medium/FB-00200.zap"));
    const int rc = starten([&](TfmMainFibu& main) {
        einstellen(0);
        updatetest::paketBauen(paket, QStringLiteral("0.200.0"), key.geheim);
        QByteArray inhalt = updatetest::lesen(paket);
        inhalt[inhalt.size() / 3] = char(inhalt[inhalt.size() / 3] ^ 0x10);
        updatetest::schreiben(paket, inhalt);
        ui.services.ExpectModal(QStringLiteral("fmVeltaraAktualisieren"), [&](TFormBase* f) {
            auto* w = qobject_cast<TfmVeltaraAktualisieren*>(f);
            ASSERT_NE(w, nullptr);
            paketWaehlen(w, paket, false);
            EXPECT_TRUE(w->lbInfoPaket->text().contains(QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig")))
                << w->lbInfoPaket->text().toStdString();
            klick(w->nbCancel);
            EXPECT_EQ(w->ModalResult(), mrCancel);
        });
        main.Aktion(QStringLiteral("miAktualisieren"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The session is back: the client is open again.
        EXPECT_NE(dbMandant, nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(installiert().isEmpty());
    EXPECT_FALSE(TUpdateState::Exists(ProgOrdnerINST));
}

// Setup hands a self-updating installation to its program: "-UPDATE=<medium>" updates from the
// medium unattended right after the log-in, without a page of the wizard and without a backup;
// the next start finishes it. The folder is taken once.
TEST_F(Aktualisierung, SetupsUpdateSwitchWithAFolderInstallsItsSignedPackageRightAfterTheLogIn)
{
    ersterStartErwarten();
    const QString medium = tmp.file(QStringLiteral("medium"));
    const int rc = starten([&](TfmMainFibu&) {
        einstellen(0);
        // An older package beside the newest: the newest one is installed.
        updatetest::paketBauen(medium + QStringLiteral("/veltara-fibu_0.150.0.0.deb"), QStringLiteral("0.150.0"), key.geheim);
        updatetest::paketBauen(medium + QStringLiteral("/veltara-fibu_0.200.0.0.deb"), QStringLiteral("0.200.0"), key.geheim);
    });
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(TUpdateState::Exists(ProgOrdnerINST));

    wiederAnmeldenErwarten();
    EXPECT_EQ(startenOhneMandant({QStringLiteral("-UPDATE=") + medium}), 0);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList args = installiert();
    ASSERT_EQ(args.size(), 1) << args.join(u'\n').toStdString();
    EXPECT_TRUE(args[0].endsWith(QStringLiteral("/veltara-fibu_0.200.0.0.deb"))) << args[0].toStdString();
    // What the installer got is the medium's package, byte for byte.
    EXPECT_EQ(updatetest::lesen(args[0]), updatetest::lesen(medium + QStringLiteral("/veltara-fibu_0.200.0.0.deb")));
    {
        TUpdateState st(ProgOrdnerINST);
        EXPECT_EQ(st.state(), usStartFinalize);
        EXPECT_TRUE(st.archiveNames().isEmpty()) << st.archiveNames().join(u' ').toStdString();
    }
    EXPECT_FALSE(FibuParams().Update && !FibuParams().File.isEmpty()) << "the folder is taken once";

    // The next start finishes it and shows the last page before its log-in: the unattended
    // update did not ask to convert every client.
    bool letzteSeite = false;
    ui.services.ExpectModal(QStringLiteral("fmVeltaraAktualisieren"), [&](TFormBase* f) {
        auto* w = qobject_cast<TfmVeltaraAktualisieren*>(f);
        ASSERT_NE(w, nullptr);
        letzteSeite = w->pcAktualisieren->currentWidget() == w->tsNeuerungen;
        klick(w->nbOk);
    });
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) { EXPECT_TRUE(letzteSeite); }), 0);
    EXPECT_TRUE(!TUpdateState::Exists(ProgOrdnerINST) || TUpdateState(ProgOrdnerINST).state() == usFine);
}

// A medium whose package is not signed by the release key, or a folder without installation
// data: the unattended update says why, installs nothing and the session goes on.
TEST_F(Aktualisierung, SetupsUpdateSwitchWithABadFolderSaysWhyAndTheSessionGoesOn)
{
    ersterStartErwarten();
    const QString medium = tmp.file(QStringLiteral("medium"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  einstellen(0);
                  const updatetest::Schluessel fremd;
                  updatetest::paketBauen(medium + QStringLiteral("/veltara-fibu_0.200.0.0.deb"), QStringLiteral("0.200.0"), fremd.geheim);
              }),
              0);
    struct Fall {
        QString ordner;
        const char* was;
    };
    const QString keineDaten = QStringLiteral("In diesem Ordner befinden sich keine VELTARA-Installationsdaten.");
    // In double quotes the folder is the same folder.
    for (const Fall& fall : {Fall {medium, "a package signed by another key"}, Fall {u'"' + medium + u'"', "the same in quotes"},
                             Fall {tmp.file(QStringLiteral("leer")), "no folder"}}) {
        SCOPED_TRACE(fall.was);
        wiederAnmeldenErwarten();
        const QString erwartet = fall.ordner.contains(medium) ? keineDaten : QStringLiteral("Dieser Ordner existiert nicht.");
        ui.services.ExpectMessage(erwartet, mrOk);
        bool offen = false;
        EXPECT_EQ(starten([&](TfmMainFibu&) { offen = dbMandant != nullptr; }, {QStringLiteral("-UPDATE=") + fall.ordner}), 0);
        EXPECT_TRUE(offen) << "the session came back";
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(installiert().isEmpty());
        EXPECT_FALSE(TUpdateState::Exists(ProgOrdnerINST));
    }
}

// "-UPDATE" without a folder opens the wizard after the log-in as the menu would.
TEST_F(Aktualisierung, TheUpdateSwitchAloneOpensTheWizardAfterTheLogIn)
{
    ersterStartErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) { einstellen(0); }), 0);
    wiederAnmeldenErwarten();
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmVeltaraAktualisieren"), [&](TFormBase* f) {
        auto* w = qobject_cast<TfmVeltaraAktualisieren*>(f);
        ASSERT_NE(w, nullptr);
        gezeigt = w->pcAktualisieren->currentWidget() == w->tsModus;
        klick(w->nbCancel);
    });
    bool offen = false;
    EXPECT_EQ(starten([&](TfmMainFibu&) { offen = dbMandant != nullptr; }, {QStringLiteral("-UPDATE")}), 0);
    EXPECT_TRUE(gezeigt);
    EXPECT_TRUE(offen) << "cancelled, the session comes back";
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(installiert().isEmpty());
}

} // namespace
