// The set-up of the installation medium: its base folder on the medium, the update request to a
// running program and each answer, and the run against a medium with real signed packages: a new
// or older installation hands a checked private copy to the install command, a refused package or
// a No installs nothing, a failing installer is reported, and a self-updating installation is
// started with "-UPDATE" (and the medium's folder from the second threshold on).

#include "app/lunder/LunderInfo.h"
#include "app/setup/Setup.h"
#include "app/shell/SingleInstance.h"
#include "app/update/UpdateLauf.h"
#include "app/update/UpdateSignatur.h"
#include "app/update/tests/UpdateTestPakete.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"
#include "datamodel/services/VeltaraConst.h"
#include "tests/RecordingDesktop.h"

#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace updatetest;

namespace {

// Each row pairs a program file with its expected base folder. The third shows that folders in
// front of the replaced part stay, the last that a part of the folder chain is not enough to
// trigger the replacement.
TEST(SetupBasis, TheMediumsProgramFolderWorksFromTheMediumsRoot)
{
    const struct {
        const char* datei;
        const char* basis;
    } faelle[] = {
        {"/media/cd/DudIvar/Veltara/RADare/Setup", "/media/cd/"},
        {"/media/cd/Setup", "/media/cd/"},
        {"/media/cd/Extra/DudIvar/Veltara/RADare/Setup", "/media/cd/Extra/"},
        // the letter case must match exactly
        {"/media/cd/dudivar/veltara/radare/Setup", "/media/cd/dudivar/veltara/radare/"},
        {"/media/cd/DudIvar/Veltara/Setup", "/media/cd/DudIvar/Veltara/"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        EXPECT_EQ(SetupBasisOrdner(QString::fromLatin1(f.datei)), QString::fromLatin1(f.basis));
    }
}

// A main instance on a thread of its own (the set-up waits for its answer), answering the update
// request with antwort.
class LaufendesProgramm {
public:
    // Returns only once the thread has tried to become the main instance and has set fOk and
    // fSchleife. The wait is also needed because the thread's function refers to bereit, a local
    // of this constructor.
    LaufendesProgramm(const QString& programm, const QString& benutzer, QString antwort)
    {
        std::atomic<bool> bereit {false};
        // The manager is created inside the thread so that its messages are served by the event
        // loop running there. The test's own thread is blocked in SetupProgrammFragen meanwhile
        // and could not answer itself.
        fThread.reset(QThread::create([&, programm, benutzer, antwort] {
            TSingleInstanceMgr mgr;
            mgr.SetAppIdentifier(TSingleInstanceMgr::Identifier(programm, benutzer));
            // The text is recorded before the answer is returned, so a caller that holds its
            // answer can already find the request in fTexte.
            mgr.OnMessage = [this, antwort](const QString& text) {
                fTexte << text;
                return antwort;
            };
            fOk = mgr.BecomeMain();
            QEventLoop schleife;
            fSchleife = &schleife;
            // Set last, because the constructor goes on as soon as it sees this; whatever other
            // threads read must be written by then.
            bereit = true;
            schleife.exec();
        }));
        fThread->start();
        while (!bereit)
            QThread::msleep(5);
    }
    ~LaufendesProgramm()
    {
        // The call is queued to the loop's own thread. If the object is destroyed before exec has
        // begun, the request waits in the queue and still ends the loop, whereas a direct quit
        // would be lost.
        QMetaObject::invokeMethod(fSchleife, "quit", Qt::QueuedConnection);
        // The thread must have ended before fThread is destroyed, since Qt aborts the process when
        // a running QThread is deleted. Leaving the thread's function also destroys its manager,
        // which frees the identifier for the next instance.
        fThread->wait();
    }
    // Result of BecomeMain; tests assert it first, because without a main instance the answers
    // they expect cannot come.
    bool fOk = false;
    QStringList fTexte;

private:
    std::unique_ptr<QThread> fThread;
    // Points to a local of the thread's function and is valid only until that loop has been told
    // to quit.
    QEventLoop* fSchleife = nullptr;
};

// Gives each test a complete environment in a temporary folder: a medium, an ini with the release
// key, and a script standing in for the package installer. Messages are scripted through ui and
// program starts are recorded by desktop. u.installiert keeps its default, so a test starts as a
// new installation unless it sets a version.
class SetupLauf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The blanks in the name make each run show that the medium's path travels in one piece,
        // including as part of the "-UPDATE=" argument.
        medium = tmp.filePath(QStringLiteral("Medium mit Leerzeichen/"));
        protokoll = tmp.filePath(QStringLiteral("installiert.txt"));
        kopie = tmp.filePath(QStringLiteral("bekommen.deb"));
        u.basisOrdner = medium;
        u.iniDatei = medium + QStringLiteral("DudIvar/Veltara/RADare/Setup.ini");
        u.hauptProgramm = tmp.filePath(QStringLiteral("opt/veltara/Bravell"));
        // The process id keeps the identifier unique, so neither a parallel test run nor a really
        // running main program answers the request.
        u.benutzer = QStringLiteral("setuptest%1").arg(QCoreApplication::applicationPid());
        u.werkzeugOrdner = tmp.filePath(QStringLiteral("werkzeug/"));
        TIniFile ini(u.iniDatei);
        // The public half of key goes into the ini, so packages signed with key.geheim count as
        // released and those of another key do not.
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), key.oeffentlich);
        installer(0);
    }
    // The install command: records its arguments and keeps what it got.
    void installer(int exitCode)
    {
        // The script adds one line per argument to protokoll and copies the file to kopie. It has
        // to keep the bytes itself, because SetupAusfuehren deletes its private copy before the
        // test can look. Calling this again replaces the script, and protokoll keeps its earlier
        // lines.
        const QString skript = tmp.filePath(QStringLiteral("installieren.sh"));
        // The two paths are filled in by one arg call, and "%s" for printf stays untouched because
        // it is no numbered place marker.
        schreiben(skript, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; cp \"$a\" '%2'; done\nexit %3\n")
                              .arg(protokoll, kopie)
                              .arg(exitCode)
                              .toUtf8());
        // Without the execute right the command could not be started, and each run would end in
        // the start error instead of exitCode.
        QFile::setPermissions(skript, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TIniFile ini(u.iniDatei);
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel), u'"' + skript + u'"');
    }
    // Puts a signed package on the medium and returns its path. An empty geheim means the release
    // key; a test passes a foreign key to get a signature that does not match.
    QString paket(const QString& version, const QString& geheim = QString())
    {
        const QString p = medium + QStringLiteral("veltara-fibu_%1_amd64.deb").arg(version);
        paketBauen(p, version, geheim.isEmpty() ? key.geheim : geheim);
        return p;
    }
    // One entry per argument over all runs of the install command so far. An empty list therefore
    // means that it was not called with a package.
    QStringList installiert() const { return QString::fromUtf8(lesen(protokoll)).split(u'\n', Qt::SkipEmptyParts); }
    // A new installation of version v: its question answered Yes, then its report.
    void neuInstallierenErwarten(const VersionUtils::TVersion& v)
    {
        const QString produkt = VeltaraConst::ProductName();
        ui.services.ExpectMessage(QStringLiteral("%1 %2 wird installiert.\r\nSoll die Installation durchgeführt werden?").arg(produkt, FormatInfoLong(v)), mrYes)
            .ExpectMessage(QStringLiteral("%1 %2 wurde installiert.").arg(produkt, FormatInfoLong(v)), mrOk);
    }
    // What is still left in the tool folder; tests expect nothing there after a run, successful or
    // failed.
    QStringList werkzeugReste() const
    {
        return QDir(u.werkzeugOrdner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Turns the end of a run into a text to compare: the message of an error, "(abgebrochen)" for
    // EAbort and an empty string when nothing was thrown. EAbort has its own handler in front, so
    // a No cannot be mistaken for an error with a message.
    template <class F>
    static QString fehler(F&& f)
    {
        try {
            f();
        } catch (const EAbort&) {
            return QStringLiteral("(abgebrochen)");
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    QTemporaryDir tmp;
    Schluessel key;
    QString medium, protokoll, kopie;
    TSetupUmgebung u;
    TScriptedUiScope ui;
    qktest::RecordingDesktop desktop;
    // Swaps the launcher while the fixture is constructed and remembers the previous one. Members
    // are initialised in the order of their declaration, so desktop has to stand above this line.
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    // Restores the launcher while desktop still exists; the global pointer would otherwise outlive
    // the object it points to.
    void TearDown() override { SetDesktopLauncher(vorher); }
};

TEST_F(SetupLauf, ARunningProgramIsAskedAndTheSetupEndsWhateverItAnswers)
{
    // A valid newer package lies ready, so an end without installation can only come from the
    // running program's answer.
    paket(QStringLiteral("0.2.0"));
    const QString produkt = VeltaraConst::ProductName();
    const struct {
        QString antwort;
        TSetupAntwort erwartet;
        QString meldung;
    } faelle[] = {
        {QString::number(kAktualisierungsAnfrageWert), TSetupAntwort::AssistentGestartet, QString()},
        {QString::number(kAktualisierungsAnfrageModal), TSetupAntwort::ModalOffen,
         produkt + QStringLiteral(" kann sich selbst aktualisieren.\r\nBitte führen Sie die Aktualisierung aus der ") + produkt
             + QStringLiteral(" durch.")},
        {QStringLiteral("0"), TSetupAntwort::KeineMitarbeit,
         produkt + QStringLiteral(" läuft momentan.\r\nBitte beenden Sie diese, um die Aktualisierung durchzuführen.")},
        {QStringLiteral("ERROR"), TSetupAntwort::KeineMitarbeit,
         produkt + QStringLiteral(" läuft momentan.\r\nBitte beenden Sie diese, um die Aktualisierung durchzuführen.")},
    };
    // Each pass sends the request twice, once directly and once from within SetupAusfuehren, which
    // is why two identical texts are expected at its end.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.antwort.toStdString());
        // Lives for one pass. Its destructor ends the instance, so the next pass can become main
        // under the same identifier.
        LaufendesProgramm laeuft(u.hauptProgramm, u.benutzer, f.antwort);
        ASSERT_TRUE(laeuft.fOk);
        EXPECT_EQ(SetupProgrammFragen(u.hauptProgramm, u.benutzer), f.erwartet);
        // An idle program opens its own assistant and the set-up says nothing; a message scripted
        // for that case would remain pending.
        if (!f.meldung.isEmpty())
            ui.services.ExpectMessage(f.meldung, mrOk);
        EXPECT_EQ(SetupAusfuehren(u), TSetupErgebnis::Beendet);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(laeuft.fTexte, (QStringList {QString::fromLatin1(kAktualisierungsAnfrage), QString::fromLatin1(kAktualisierungsAnfrage)}));
    }
    // Another user's or another program file's instance is not this program.
    LaufendesProgramm fremd(u.hauptProgramm + QStringLiteral("2"), u.benutzer, QString::number(kAktualisierungsAnfrageWert));
    // The program file is part of the identifier: the instance registered for the path with "2"
    // appended is not found, and its list of texts stays empty.
    EXPECT_EQ(SetupProgrammFragen(u.hauptProgramm, u.benutzer), TSetupAntwort::KeinProgramm);
    EXPECT_TRUE(installiert().isEmpty());
    EXPECT_TRUE(fremd.fTexte.isEmpty());
}

TEST_F(SetupLauf, ANewInstallationHandsTheCheckedCopyOfTheNewestPackageToTheInstaller)
{
    // The older package is there to be passed over; the medium offers 0.2.0 and 0.3.0, and the
    // latter must be chosen.
    paket(QStringLiteral("0.2.0"));
    const QString neu = paket(QStringLiteral("0.3.0"));
    neuInstallierenErwarten(VersionUtils::TVersion(0, 3, 0, 0));
    EXPECT_EQ(SetupAusfuehren(u), TSetupErgebnis::Installiert);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList args = installiert();
    // Exactly one argument proves that the path was not split and that the older package was not
    // handed over too.
    ASSERT_EQ(args.size(), 1) << args.join(u'|').toStdString();
    EXPECT_TRUE(args[0].startsWith(u.werkzeugOrdner + QStringLiteral("ZAP"))) << args[0].toStdString();
    EXPECT_TRUE(args[0].endsWith(QStringLiteral("/veltara-fibu_0.03.0.0.deb"))) << args[0].toStdString();
    // Compares the bytes the script received with the file on the medium.
    EXPECT_EQ(lesen(kopie), lesen(neu));
    // the private copy goes once the installer is done
    EXPECT_TRUE(werkzeugReste().isEmpty()) << werkzeugReste().join(u' ').toStdString();
    // A new installation goes to the installer alone; no program is started through the desktop.
    EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST_F(SetupLauf, AnOlderInstallationIsUpdatedAndAFailureOrANoIsReported)
{
    paket(QStringLiteral("0.2.0"));
    // Below the package's version but not 0, so the update texts are used instead of those for a
    // new installation.
    u.installiert = VersionUtils::TVersion(0, 1, 0, 0);
    const QString produkt = VeltaraConst::ProductName();
    const QString frage = QStringLiteral("%1 %2 wird auf die Version %3 aktualisiert.\r\nSoll die Aktualisierung durchgeführt werden?")
                              .arg(produkt, FormatInfoLong(u.installiert), FormatInfoLong(VersionUtils::TVersion(0, 2, 0, 0)));
    // No: nothing is installed.
    ui.services.ExpectMessage(frage, mrNo);
    // The No arrives before the private copy is made, so there is nothing to clean up.
    EXPECT_EQ(fehler([&] { SetupAusfuehren(u); }), QStringLiteral("(abgebrochen)"));
    EXPECT_TRUE(installiert().isEmpty());
    // A failing installer is an error with its exit code, never a success.
    installer(3);
    ui.services.ExpectMessage(frage, mrYes);
    // The whole text can be compared because the script writes to its log file and not to its
    // output; any output would be appended after a blank line.
    EXPECT_EQ(fehler([&] { SetupAusfuehren(u); }), QStringLiteral("Die Installation des Pakets ist gescheitert (Rückgabewert 3)."));
    // The run answered No left the log empty, so the single entry belongs to the failing run.
    EXPECT_EQ(installiert().size(), 1);
    // The scope guard has to remove the copy on the error path as well.
    EXPECT_TRUE(werkzeugReste().isEmpty());
    // An install command that cannot start.
    TIniFile(u.iniDatei).WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel),
                                     tmp.filePath(QStringLiteral("gibtsnicht")));
    ui.services.ExpectMessage(frage, mrYes);
    // Only the start of the text is compared, so output of the command following it would not
    // matter.
    EXPECT_TRUE(fehler([&] { SetupAusfuehren(u); }).startsWith(QStringLiteral("Das Installationsprogramm konnte nicht gestartet werden.")));
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(SetupLauf, APackageWithoutTheReleaseSignatureOrOlderThanTheInstallationIsRefused)
{
    // A second key pair; its public half is not in the ini.
    const Schluessel fremd;
    paket(QStringLiteral("0.2.0"), fremd.geheim);
    // No message is scripted, because the refusal must come before the user is asked anything.
    const QString text = fehler([&] { SetupAusfuehren(u); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("In diesem Ordner befinden sich keine VELTARA-Installationsdaten."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig"))) << text.toStdString();

    // Package and signature go together, so the package built next is judged on its own.
    QFile::remove(medium + QStringLiteral("veltara-fibu_0.2.0_amd64.deb"));
    QFile::remove(medium + QStringLiteral("veltara-fibu_0.2.0_amd64.deb.sig"));
    paket(QStringLiteral("0.2.0"));
    u.installiert = VersionUtils::TVersion(0, 4, 0, 0);
    // The signature is right this time; the refusal rests on the versions alone, 0.2.0 on the
    // medium against 0.4.0 installed.
    EXPECT_TRUE(fehler([&] { SetupAusfuehren(u); }).contains(QStringLiteral("Es kann nicht auf eine ältere Version aktualisiert werden.")));
    // An empty medium.
    u.basisOrdner = tmp.filePath(QStringLiteral("leer/"));
    // The folder was not created, so this is the message for a missing folder, different from the
    // one for a folder without a usable package.
    EXPECT_EQ(fehler([&] { SetupAusfuehren(u); }), QStringLiteral("Dieser Ordner existiert nicht."));
    EXPECT_TRUE(installiert().isEmpty());
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(SetupLauf, ASelfUpdatingInstallationIsStartedWithTheUpdateSwitch)
{
    const VersionUtils::TVersion erste = VeltaraConst::ProductVersionNew(), zweite = VeltaraConst::ProductVersionNew2();
    // The cases below need a gap between the thresholds; if they were equal, the bare "-UPDATE"
    // could not be reached.
    ASSERT_LT(erste, zweite);
    // a medium newer than both thresholds
    const VersionUtils::TVersion medienVersion(uint16_t(zweite.Version >> 48), uint16_t(((zweite.Version >> 32) & 0xFFFF) + 1), 0, 0);
    paket(QStringLiteral("%1.%2.0.0").arg(zweite.Version >> 48).arg(((zweite.Version >> 32) & 0xFFFF) + 1));
    const QString produkt = VeltaraConst::ProductName();
    // The first two rows sit exactly on a threshold to show that it is inclusive; the third, one
    // step higher, shows that the folder is still passed beyond it.
    const struct {
        VersionUtils::TVersion installiert;
        QString argument;
    } faelle[] = {
        {erste, QStringLiteral("-UPDATE")},
        {zweite, QStringLiteral("-UPDATE=") + QDir::cleanPath(medium)},
        {VersionUtils::TVersion(zweite.Version + 1), QStringLiteral("-UPDATE=") + QDir::cleanPath(medium)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.argument.toStdString());
        u.installiert = f.installiert;
        // Emptied for each row, so the sizes below count the starts of this row alone.
        desktop.calls.clear();
        const QString frage = QStringLiteral("%1 %2\r\n in '%3' kann sich selbst aktualisieren.\r\nSoll %1 gestartet werden?")
                                  .arg(produkt, FormatInfoLong(f.installiert), QFileInfo(u.hauptProgramm).absolutePath());
        ui.services.ExpectMessage(frage, mrYes);
        EXPECT_EQ(SetupAusfuehren(u), TSetupErgebnis::AnProgrammUebergeben);
        ASSERT_EQ(desktop.calls.size(), 1);
        // Program and argument arrive as two separate entries, with the blanks of the medium's
        // path intact inside the second.
        EXPECT_EQ(desktop.calls[0], (QStringList {u.hauptProgramm, f.argument}));
        // No ends the set-up and starts nothing.
        ui.services.ExpectMessage(frage, mrNo);
        EXPECT_EQ(fehler([&] { SetupAusfuehren(u); }), QStringLiteral("(abgebrochen)"));
        // Still the one call from the Yes before, so the No has started nothing.
        EXPECT_EQ(desktop.calls.size(), 1);
    }
    // Just below the first threshold the set-up updates the installation itself.
    u.installiert = VersionUtils::TVersion(erste.Version - 1);
    ui.services.ExpectMessage(QStringLiteral("wird auf die Version %1 aktualisiert.").arg(FormatInfoLong(medienVersion)), mrYes)
        .ExpectMessage(QStringLiteral("wurde auf die Version %1 aktualisiert.").arg(FormatInfoLong(medienVersion)), mrOk);
    EXPECT_EQ(SetupAusfuehren(u), TSetupErgebnis::Installiert);
    // The handed-over runs before did not touch the install command, so this is its first entry.
    EXPECT_EQ(installiert().size(), 1);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The medium as the packaging script lays it out from this build's Setup, Lunder and signing
// tool: the start menu's first entry is Setup, Setup started from there takes the medium's root,
// finds the package by its release signature and hands it to the installer; the programs load
// only the libraries beside them. Without a signature the package is laid out but refused.
class SetupMedium : public SetupLauf {
protected:
    // Runs the script; its exit code, its output in ausgabe.
    int auslegen(const QString& deb, const QString& ziel, bool signieren, QString& ausgabe)
    {
        // The QK_ macros name the script and the programs of this build, so the real ones are run
        // and not doubles.
        QStringList args {QStringLiteral("--deb"), deb, QStringLiteral("--setup"), QStringLiteral(QK_SETUP_PROGRAMM),
                          QStringLiteral("--lunder"), QStringLiteral(QK_LUNDER_PROGRAMM), QStringLiteral("--out"), ziel};
        if (signieren)
            args << QStringLiteral("--sign-tool") << QStringLiteral(QK_SIGNIER_PROGRAMM) << QStringLiteral("--key-file") << schluesselDatei();
        QProcess p;
        // Warnings written to the error channel land in ausgabe too, where the tests look for
        // them.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QK_MEDIUM_SKRIPT), args);
        // -1 stands for a script that did not start, ran longer than two minutes or crashed. In
        // the first two cases ausgabe keeps its old content.
        if (!p.waitForFinished(120000))
            return -1;
        ausgabe = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString schluesselDatei()
    {
        const QString pfad = tmp.filePath(QStringLiteral("release.key"));
        schreiben(pfad, key.geheim.toLatin1());
        // The layout accepts a key file only if others cannot read it, so the rights are narrowed
        // here explicitly instead of being left to the umask.
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return pfad;
    }
    // The medium's ini as the release ships it (here with the test's key and install command).
    void einrichten(const QString& ziel)
    {
        // Goes through SetupBasisOrdner as the real program does. Setup lies directly in ziel, so
        // nothing is replaced and the base is ziel itself.
        u.basisOrdner = SetupBasisOrdner(ziel + QStringLiteral("/Setup"));
        u.iniDatei = ziel + QStringLiteral("/Setup.ini");
        TIniFile ini(u.iniDatei);
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), key.oeffentlich);
        // Must follow the assignment of u.iniDatei, because it writes the install command into
        // that ini.
        installer(0);
    }
};

TEST_F(SetupMedium, SetupOnTheLaidOutMediumFindsTheSignedPackageAndInstallsIt)
{
    const QString deb = tmp.filePath(QStringLiteral("deb/veltara-fibu_0.3.0_amd64.deb"));
    // An empty secret key builds the package without a signature file; signing is left to the
    // layout script, and the assertion below makes sure of it.
    paketBauen(deb, QStringLiteral("0.3.0"), QString());
    ASSERT_FALSE(QFileInfo::exists(deb + QStringLiteral(".sig")));
    const QString ziel = tmp.filePath(QStringLiteral("CD Medium"));
    // Left over from an earlier medium: gone after the layout.
    schreiben(ziel + QStringLiteral("/veltara-fibu_0.1.0_amd64.deb"), "alt");
    QString ausgabe;
    // ziel already exists with an old package in it, so the script also has to cope with a medium
    // that is laid out again.
    ASSERT_EQ(auslegen(deb, ziel, true, ausgabe), 0) << ausgabe.toStdString();
    const QString paketAufMedium = ziel + QStringLiteral("/veltara-fibu_0.3.0_amd64.deb");
    EXPECT_EQ(lesen(paketAufMedium), lesen(deb));
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral("/veltara-fibu_0.1.0_amd64.deb")));
    // Checks with the public key alone, as the set-up will, that the script's signing tool and the
    // program's own check agree.
    EXPECT_TRUE(UpdatePaketSignaturPruefen(paketAufMedium, QString(), key.oeffentlich).gueltig);
    EXPECT_FALSE(ausgabe.contains(key.geheim)) << "the secret key is never printed";
    for (const char* programm : {"Setup", "Lunder"}) {
        SCOPED_TRACE(programm);
        const QFileInfo fi(ziel + u'/' + QString::fromLatin1(programm));
        ASSERT_TRUE(fi.isFile() && fi.isExecutable());
        // Each library of this build it loads lies on the medium; none comes from the build.
        QProcess ldd;
        // ldd lists each needed library with the file it resolves to, which shows the origin of
        // the libraries without starting the programs.
        ldd.start(QStringLiteral("ldd"), {fi.absoluteFilePath()});
        ASSERT_TRUE(ldd.waitForFinished(30000));
        const QString text = QString::fromUtf8(ldd.readAllStandardOutput());
        EXPECT_FALSE(text.contains(QStringLiteral("not found"))) << text.toStdString();
        // The path is made absolute because ldd reports resolved files; the library must come from
        // the medium's own folder.
        EXPECT_TRUE(text.contains(QStringLiteral("libQKBase.so => ") + QFileInfo(ziel).absoluteFilePath() + QStringLiteral("/libQKBase.so")))
            << text.toStdString();
        // No resolved path may point into the build folder: such a program would work on this
        // machine and fail on any other.
        EXPECT_FALSE(text.contains(QFileInfo(QStringLiteral(QK_SETUP_PROGRAMM)).absolutePath() + u'/')) << text.toStdString();
    }

    // The start menu offers the medium's Setup as its first, enabled entry.
    TLunderMgr mgr;
    // RootDir is given with a closing slash, like the base folder that the set-up uses.
    mgr.RootDir = QFileInfo(ziel).absoluteFilePath() + u'/';
    mgr.LoadConfig();
    EXPECT_TRUE(mgr.IsFibu());
    LoadFibuConfig(mgr);
    ASSERT_FALSE(mgr.LunderInfos.empty());
    // The order matters here, since the test wants Setup in first place; Vorhanden then has to
    // confirm that the entry can be used on this medium.
    EXPECT_EQ(mgr.LunderInfos[0]->FileName, QStringLiteral("Setup"));
    EXPECT_TRUE(mgr.LunderInfos[0]->Vorhanden());

    // Setup from there: the medium's root, the package found and handed over as checked.
    einrichten(ziel);
    // The base folder must equal the medium's root, otherwise the package lying there would not be
    // found.
    EXPECT_EQ(u.basisOrdner, QFileInfo(ziel).absoluteFilePath() + u'/');
    neuInstallierenErwarten(VersionUtils::TVersion(0, 3, 0, 0));
    EXPECT_EQ(SetupAusfuehren(u), TSetupErgebnis::Installiert);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(installiert().size(), 1);
    // Closes the chain: the bytes that reached the installer are those of the package before it
    // was laid out.
    EXPECT_EQ(lesen(kopie), lesen(deb));
}

TEST_F(SetupMedium, AnUnsignedPackageIsLaidOutWithAWarningAndSetupRefusesIt)
{
    const QString deb = tmp.filePath(QStringLiteral("deb/veltara-fibu_0.3.0_amd64.deb"));
    paketBauen(deb, QStringLiteral("0.3.0"), QString());
    const QString ziel = tmp.filePath(QStringLiteral("medium2"));
    QString ausgabe;
    // A missing signature is only a warning for the script, hence exit code 0 and the package on
    // the medium; the refusal is left to Setup.
    ASSERT_EQ(auslegen(deb, ziel, false, ausgabe), 0) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("no release signature"))) << ausgabe.toStdString();
    EXPECT_TRUE(QFileInfo::exists(ziel + QStringLiteral("/veltara-fibu_0.3.0_amd64.deb")));
    einrichten(ziel);
    // The ini holds a valid public key, so it is the absent signature that leads to the same
    // opening text as a wrong one.
    EXPECT_TRUE(fehler([&] { SetupAusfuehren(u); }).startsWith(QStringLiteral("In diesem Ordner befinden sich keine VELTARA-Installationsdaten.")));
    EXPECT_TRUE(installiert().isEmpty());

    // A key file others can read is refused and nothing is laid out.
    const QString offen = tmp.filePath(QStringLiteral("offen.key"));
    schreiben(offen, key.geheim.toLatin1());
    QFile::setPermissions(offen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // Started by hand, because auslegen uses the owner-only file from schluesselDatei and could
    // not pass this one.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QK_MEDIUM_SKRIPT), {QStringLiteral("--deb"), deb, QStringLiteral("--setup"), QStringLiteral(QK_SETUP_PROGRAMM),
                                               QStringLiteral("--lunder"), QStringLiteral(QK_LUNDER_PROGRAMM), QStringLiteral("--out"),
                                               tmp.filePath(QStringLiteral("medium3")), QStringLiteral("--sign-tool"),
                                               QStringLiteral(QK_SIGNIER_PROGRAMM), QStringLiteral("--key-file"), offen});
    ASSERT_TRUE(p.waitForFinished(120000));
    // The exit code alone would not tell why the script failed, so the reason is looked for in its
    // output as well.
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(QStringLiteral("readable by others")));
    // The refusal must come before the target folder is created, so that no half-finished medium
    // is left.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("medium3"))));
}

TEST(SetupVersion, TheInstalledPackageIsAskedOfThePackageManager)
{
    // This machine has no program package installed (the tests never install one).
    QProcess p;
    // Puts the question to dpkg-query independently of SetupInstallierteVersion, so the two
    // answers can be compared.
    p.start(QStringLiteral("dpkg-query"), {QStringLiteral("--show"), QStringLiteral("--showformat=${Status}"), QStringLiteral("veltara-fibu")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // An unknown package gives a non-zero exit code; one removed with its settings kept gives 0
    // but a different status, so both parts are needed.
    const bool da = p.exitCode() == 0 && QString::fromUtf8(p.readAllStandardOutput()).endsWith(QStringLiteral(" installed"));
    // Compares instead of expecting 0, so the test also holds on a machine where the package is
    // installed.
    EXPECT_EQ(SetupInstallierteVersion().Version != 0, da);
}

} // namespace
