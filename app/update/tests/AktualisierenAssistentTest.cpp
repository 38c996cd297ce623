// The update wizard driven as a user drives it, on an installation of its own with the inputs
// the program's menu command hands it: from the update service (install now, or download for
// later), from a medium, and a service that names a path instead of a file.

#include "app/update/Aktualisierung.h"
#include "app/update/FVeltaraAktualisieren.h"
#include "app/update/tests/UpdateTestPakete.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/UpdateUtils.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// Runs the update wizard on a temporary installation built anew for each test, with a loopback
// HTTP server playing the update service. SetUp makes a package signed with the test's own key and
// writes an ini that names that key, a script that logs instead of installing, and the server's
// address. Each test hands zeigen a driver that clicks through the modal wizard page by page. Once
// the wizard has closed, the test compares its result with what lies on disk, such as the
// downloaded package, the script's log or the update state.
class AktualisierenAssistent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An invalid QTemporaryDir gives empty paths, and everything below would then be written
        // relative to the working directory.
        ASSERT_TRUE(tmp.isValid());
        // Ends with a slash because the tests append to it directly: basis + "FBZAS/..." must land
        // inside inst.
        basis = tmp.filePath(QStringLiteral("inst/"));
        // Lies outside the installation, so a copy found later under inst/FBZAS can only have come
        // through the wizard.
        paket = tmp.filePath(QStringLiteral("ablage/FB-00200.zap"));
        paketBauen(paket, QStringLiteral("0.200.0"), key.geheim);
        schreiben(basis + QStringLiteral("FBDaten/001/Buch.dat"), "Buchungen");
        protokoll = tmp.filePath(QStringLiteral("installiert.txt"));
        // The handler calls antwort at each request, so a test may still change dateiname after
        // SetUp and the service answers with the new name.
        server = std::make_unique<qktest::LoopbackHttpServer>([this](const qktest::HttpRequest& r) { return antwort(r); });
        TIniFile ini(basis + QStringLiteral("RADare/Bravell.ini"));
        // The package is signed with key.geheim, so the matching public half must replace the
        // shipped key, or the signature check would refuse it.
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), key.oeffentlich);
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel),
                        installationsSkript(tmp.path(), protokoll, 0));
        // The server has to exist before this line, since its address is known only at run time.
        // The closing slash makes "zas" the folder against which the service's relative URLs are
        // resolved.
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("ZASURL"), server->address() + QStringLiteral("/zas/"));
    }
    qktest::HttpReply antwort(const qktest::HttpRequest& r)
    {
        // Read again for each request, so the size and hash in the list belong to the same bytes
        // that the download delivers.
        const QByteArray inhalt = lesen(paket);
        if (r.target.startsWith("/zas/FileList?")) {
            const QString hash = QString::fromLatin1(QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toBase64());
            // Filename follows dateiname while the URL stays fixed: a test can announce a bad name
            // although the download itself would work. "./pakete/FB-00200.zap" against ".../zas/"
            // becomes "/zas/pakete/FB-00200.zap", the target answered below.
            return qktest::HttpReply(200,
                                     QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Antwort><Version>1</Version><PackageInfo>"
                                                    "<Name>Fibu 0.200</Name><Filename>%1</Filename><FileSize>%2</FileSize>"
                                                    "<URL>./pakete/FB-00200.zap</URL><InfoURL>./info.htm</InfoURL><SHA256Hash>%3</SHA256Hash>"
                                                    "<Version>%4</Version></PackageInfo></Antwort>")
                                         .arg(dateiname)
                                         .arg(inhalt.size())
                                         .arg(hash)
                                         .arg(qint64(VersionUtils::TVersion(0, 200, 0, 0).Version))
                                         .toUtf8(),
                                     "text/xml");
        }
        if (r.target == "/zas/pakete/FB-00200.zap")
            return qktest::HttpReply(200, inhalt, "application/octet-stream");
        if (r.target == "/zas/pakete/FB-00200.zap.sig")
            return qktest::HttpReply(200, lesen(paket + QStringLiteral(".sig")), "application/octet-stream");
        return qktest::HttpReply(404, "fehlt", "text/plain");
    }
    // The wizard as the menu command fills it, shown modally; driver works it like a user.
    bool zeigen(const std::function<void(TfmVeltaraAktualisieren*)>& driver)
    {
        // Registered before the call below, which does not return until the modal wizard is
        // closed.
        ui.services.ExpectModalFirst(QStringLiteral("fmVeltaraAktualisieren"), [&](TFormBase* f) { driver(qobject_cast<TfmVeltaraAktualisieren*>(f)); });
        const bool r = Aktualisierung::AssistentZeigen(
            Aktualisierung::EingabenDerInstallation(basis, QStringLiteral("RADare"), {basis + QStringLiteral("FBDaten/001")}));
        // Shows that the wizard really opened. Without this, a call that returned false at once
        // would satisfy the tests that expect false.
        EXPECT_EQ(ui.services.Pending(), 0);
        return r;
    }
    static void klick(QWidget* w)
    {
        // A failure here leaves only klick, not the driver that called it, so the driver's next
        // steps still run; the object name tells which button was meant.
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Skipping empty parts drops the piece after the last line break and makes an empty log an
    // empty list, so the size counts the logged lines.
    QStringList installiert() const { return QString::fromUtf8(lesen(protokoll)).split(u'\n', Qt::SkipEmptyParts); }

    QTemporaryDir tmp;
    Schluessel key;
    QString basis, paket, protokoll;
    QString dateiname = QStringLiteral("FB-00200.zap");
    // Declared after the paths and dateiname, so it is destroyed before them: its handler reads
    // them as long as it serves.
    std::unique_ptr<qktest::LoopbackHttpServer> server;
    TScriptedUiScope ui;
};

TEST_F(AktualisierenAssistent, FromTheServiceTheChosenPackageIsDownloadedCheckedAndInstalled)
{
    EXPECT_TRUE(zeigen([&](TfmVeltaraAktualisieren* w) {
        ASSERT_NE(w, nullptr);
        klick(w->rbInternetSofort);
        klick(w->nbForward);
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsInternet);
        // The service's answer holds one PackageInfo, hence one row; if the request failed, the
        // status label gives the reason.
        ASSERT_EQ(w->lvPakete->topLevelItemCount(), 1) << w->lbInternetStatus->text().toStdString();
        EXPECT_EQ(w->lvPakete->topLevelItem(0)->text(1), QStringLiteral("FB-00200.zap"));
        klick(w->nbForward);
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsOptionen);
        klick(w->nbForward);
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsZusammenfassung);
        EXPECT_TRUE(w->meZusQuelle->text().endsWith(QStringLiteral("/zas/pakete/FB-00200.zap"))) << w->meZusQuelle->text().toStdString();
        klick(w->nbOk);
        // The whole run happens inside the click on nbOk, so the result can be read as soon as
        // klick returns.
        EXPECT_EQ(w->ModalResult(), mrOk) << w->lbSichernInfo->text().toStdString();
    }));
    EXPECT_EQ(lesen(basis + QStringLiteral("FBZAS/FB-00200.zap")), lesen(paket));
    const QStringList args = installiert();
    // One logged line means the installation command ran for one package; that line is the path
    // whose content is compared next.
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(lesen(args[0]), lesen(paket));
    EXPECT_EQ(TUpdateState(basis + QStringLiteral("RADare/")).state(), usStartFinalize);
}

TEST_F(AktualisierenAssistent, DownloadingForLaterInstallsNothing)
{
    EXPECT_FALSE(zeigen([&](TfmVeltaraAktualisieren* w) {
        klick(w->rbInternetSpaeter);
        // The caption follows the chosen radio button at once, before the user leaves the first
        // page.
        EXPECT_EQ(w->nbOk->text(), QStringLiteral("&Herunterladen"));
        klick(w->nbForward);
        klick(w->nbForward);
        // Straight to the summary: no options, no check or backup lines.
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsZusammenfassung);
        EXPECT_TRUE(w->edZusSichern->isHidden());
        EXPECT_TRUE(w->edZusDBPruefen->isHidden());
        klick(w->nbOk);
        // After the download the same button only closes the wizard. Its second click ends with
        // mrCancel, which is why zeigen returns false although the download succeeded.
        EXPECT_EQ(w->nbOk->text(), QStringLiteral("Schließen")) << w->lbSichernInfo->text().toStdString();
        EXPECT_TRUE(w->lbSichernInfo->text().contains(QStringLiteral("erfolgreich heruntergeladen.")));
        klick(w->nbOk);
        EXPECT_EQ(w->ModalResult(), mrCancel);
    }));
    EXPECT_EQ(lesen(basis + QStringLiteral("FBZAS/FB-00200.zap")), lesen(paket));
    EXPECT_TRUE(installiert().isEmpty());
    EXPECT_FALSE(TUpdateState::Exists(basis + QStringLiteral("RADare/")));
}

TEST_F(AktualisierenAssistent, AServiceNamingAPathGetsNoFileWritten)
{
    // Seen from inst/FBZAS/, this name leads two folders up to the root of the temporary
    // directory, where the test looks for a stray FB-00200.zap at the end.
    dateiname = QStringLiteral("../../FB-00200.zap");
    ui.services.ExpectMessage(QStringLiteral("Der Aktualisierungsservice nennt einen ungültigen Paketnamen: ../../FB-00200.zap"), mrOk);
    EXPECT_FALSE(zeigen([&](TfmVeltaraAktualisieren* w) {
        klick(w->rbInternetSofort);
        klick(w->nbForward);
        klick(w->nbForward);
        klick(w->nbForward);
        klick(w->nbOk);
        EXPECT_EQ(w->ModalResult(), mrNone);
        // The wizard stays open for another choice; the user cancels.
        klick(w->nbCancel);
    }));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("FB-00200.zap"))));
    EXPECT_TRUE(installiert().isEmpty());
}

TEST_F(AktualisierenAssistent, FromAMediumWithoutBackup)
{
    const QString medium = tmp.filePath(QStringLiteral("medium"));
    QDir().mkpath(medium);
    // The signature is looked for under the package's own name plus ".sig", so both files are
    // copied under the new name.
    QFile::copy(paket, medium + QStringLiteral("/veltara-fibu_0.200.0_all.deb"));
    QFile::copy(paket + QStringLiteral(".sig"), medium + QStringLiteral("/veltara-fibu_0.200.0_all.deb.sig"));
    EXPECT_TRUE(zeigen([&](TfmVeltaraAktualisieren* w) {
        // The folder is the preselected source, so the driver goes forward without choosing one.
        EXPECT_TRUE(w->rbOrdner->isChecked());
        klick(w->nbForward);
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsOrdner);
        w->edQuellpfad->setFocus();
        QTest::keyClicks(w->edQuellpfad, medium);
        // Tab takes the focus out of the field as a user would; the info label is read only after
        // that.
        QTest::keyClick(w->edQuellpfad, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(w->lbInfo->text().startsWith(QStringLiteral("In diesem Ordner befinden sich Installationsdaten für"))) << w->lbInfo->text().toStdString();
        klick(w->nbForward);
        // The backup is switched on at the start, so this one click turns it off, as the disabled
        // path field confirms.
        klick(w->cbSichern);
        EXPECT_FALSE(w->edSicherungspfad->isEnabled());
        klick(w->nbForward);
        EXPECT_EQ(w->edZusSichern->text(), QStringLiteral("(Sichern deaktiviert)"));
        klick(w->nbOk);
        EXPECT_EQ(w->ModalResult(), mrOk) << w->lbSichernInfo->text().toStdString();
    }));
    ASSERT_EQ(installiert().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(basis + QStringLiteral("FBBackup")));
}

} // namespace

namespace {

TEST_F(AktualisierenAssistent, AnUnreachableServiceIsAskedAgainOrLeft)
{
    {
        // Replaces the address from SetUp with a local port where normally nothing listens, so the
        // connection fails quickly and without a network. The block ends the ini object's life
        // before the wizard starts.
        TIniFile ini(basis + QStringLiteral("RADare/Bravell.ini"));
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("ZASURL"), QStringLiteral("http://127.0.0.1:1/zas/"));
    }
    // The answers are used in this order: Retry leads to one more failed request, Abort then
    // leaves the page with an empty list.
    ui.services.ExpectMessage(QStringLiteral("Der VELTARA-Aktualisierungsservice kann nicht erreicht werden."), mrRetry);
    ui.services.ExpectMessage(QStringLiteral("Soll erneut eine Anfrage versucht werden?"), mrAbort);
    EXPECT_FALSE(zeigen([&](TfmVeltaraAktualisieren* w) {
        klick(w->rbInternetSofort);
        klick(w->nbForward);
        ASSERT_EQ(w->pcAktualisieren->currentWidget(), w->tsInternet);
        EXPECT_EQ(w->lbInternetStatus->text(), QStringLiteral("Der VELTARA-Aktualisierungsservice kann nicht erreicht werden."));
        EXPECT_FALSE(w->nbForward->isEnabled());
        EXPECT_EQ(w->lvPakete->topLevelItemCount(), 0);
        klick(w->nbCancel);
        EXPECT_EQ(w->ModalResult(), mrCancel);
    }));
}

} // namespace

namespace {

TEST_F(AktualisierenAssistent, CancelDuringTheRunLiftsTheMaintenanceLockAndKeepsTheWizardOpen)
{
    QString lockFile;
    EXPECT_FALSE(zeigen([&](TfmVeltaraAktualisieren* w) {
        // Taken from the wizard's own inputs, so the test looks at the very file that the run
        // creates and removes.
        lockFile = w->fEingaben.maintenanceLockFile;
        klick(w->rbPaket);
        klick(w->nbForward);
        w->edQuellpaket->setFocus();
        QTest::keyClicks(w->edQuellpaket, paket);
        QTest::keyClick(w->edQuellpaket, Qt::Key_Tab);
        QApplication::processEvents();
        klick(w->nbForward);
        klick(w->nbForward);
        // The user presses Cancel while the run works: it takes effect at the run's next step.
        bool warGesperrt = false;
        // A zero timer fires only when events are processed, which here happens inside the run
        // started by nbOk. warGesperrt proves the moment: had the click come before or after the
        // run, the lock file would not have been there.
        QTimer::singleShot(0, w, [&] {
            warGesperrt = QFileInfo::exists(lockFile);
            QTest::mouseClick(w->nbCancel, Qt::LeftButton);
        });
        klick(w->nbOk);
        EXPECT_TRUE(warGesperrt);
        // The first Cancel ends only the run: no result is set and nbOk can start another one. The
        // second, with no run active, closes the wizard.
        EXPECT_EQ(w->ModalResult(), mrNone);
        EXPECT_FALSE(QFileInfo::exists(lockFile));
        EXPECT_TRUE(w->nbOk->isEnabled());
        klick(w->nbCancel);
        EXPECT_EQ(w->ModalResult(), mrCancel);
    }));
    EXPECT_TRUE(installiert().isEmpty());
    // Either no state was stored or it is back at usFine; an intermediate one such as
    // usStartFinalize must not remain after a cancelled run.
    EXPECT_TRUE(!TUpdateState::Exists(basis + QStringLiteral("RADare/")) || TUpdateState(basis + QStringLiteral("RADare/")).state() == usFine);
    EXPECT_EQ(lesen(basis + QStringLiteral("FBDaten/001/Buch.dat")), QByteArray("Buchungen"));
}

} // namespace
