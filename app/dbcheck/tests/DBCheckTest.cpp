// The set-up of the nightly database check: the schedule is one systemd user timer with its
// service in the unit folder below XDG_CONFIG_HOME (a temporary folder here), replaced on every
// click, the passwords only in a 0600 credentials file; a check run at once starts the program
// with the switches and shows what it wrote; the settings read flags as "1" only and take the
// rotation flags in both spellings.

#include "app/dbcheck/FMainChesso.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary configuration folder and a scripted message service.
// XDG_CONFIG_HOME points into tmp while a test runs, so settings, credentials and units are
// written there and not into the user's real folders. A test announces the messages it expects
// before the step that shows them; TearDown then checks that none was unexpected or left over.
class DBCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Kept so that TearDown can put the caller's value back.
        vorher = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", vorher);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // An announced message that never appeared would otherwise go unnoticed.
        EXPECT_EQ(ui.services.Pending(), 0) << "messages expected but not shown";
    }
    static QString lesen(const QString& pfad)
    {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    // A stand-in for the main program that writes its arguments and the credentials' path and
    // ends with the code given.
    QString programm(int code)
    {
        const QString pfad = tmp.filePath(QStringLiteral("bin dir/Bravell"));
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The %1 takes the exit code: programm(3) ends the script with "exit 3".
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"arg:$a\"; done\necho \"zugang:$VELTARA_ZUGANG\"\nexit %1\n").arg(code).toUtf8());
        f.close();
        // Without the owner's execute right the script could not be started.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return pfad;
    }

    QTemporaryDir tmp;
    QByteArray vorher;
    TScriptedUiScope ui;
};

TEST_F(DBCheck, TheScheduleIsOneUserTimerInTheConfigFolderWithThePasswordsInAPrivateFile)
{
    TDBCheckConfig c;
    EXPECT_EQ(c.UnitOrdner(), tmp.filePath(QStringLiteral("config/systemd/user/")));
    c.FIBU = programm(0);
    // The quotes hold the blank inside one argument and then fall away: two arguments are
    // expected, the second being -Log=/var/log/mit blank.
    c.CmdLine = QStringLiteral("-FULLCHECK -Log=\"/var/log/mit blank\"");
    c.DBSichern = true;
    // A "%" starts a specifier in a unit file, so the service must show this folder with "100%%".
    c.DBSichernDir = QStringLiteral("/srv/sicherung 100%");
    c.FIBUUserName = QStringLiteral("anna");
    // Holds "$" and "%", which have a meaning in units but must reach the credentials file
    // unchanged.
    c.FIBUUserPassword = QStringLiteral("Geh$eim%1");
    const QString meldung = c.ZeitplanAnlegen();
    // This machine's session has no service manager of the user: the units stay for later.
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Geplanter Task: veltara-dbcheck.timer wurde erfolgreich angelegt."))
                || meldung.startsWith(QStringLiteral("Fehler: ")))
        << meldung.toStdString();

    const QString ordner = tmp.filePath(QStringLiteral("config/systemd/user/"));
    const QString timer = lesen(ordner + QStringLiteral("veltara-dbcheck.timer"));
    const QString service = lesen(ordner + QStringLiteral("veltara-dbcheck.service"));
    // The default time of the settings, as no other was set; "*-*-*" stands for every day.
    EXPECT_TRUE(timer.contains(QStringLiteral("\nOnCalendar=*-*-* 21:00:00\n"))) << timer.toStdString();
    EXPECT_TRUE(timer.contains(QStringLiteral("\nPersistent=true\n")));
    EXPECT_TRUE(timer.contains(QStringLiteral("\nUnit=veltara-dbcheck.service\n")));
    EXPECT_TRUE(timer.contains(QStringLiteral("\nWantedBy=timers.target\n")));
    // Each argument quoted on its own; systemd's "%" and "$" escaped.
    EXPECT_TRUE(service.contains(QStringLiteral("\nExecStart=\"") + c.FIBU
                                 + QStringLiteral("\" \"-FULLCHECK\" \"-Log=/var/log/mit blank\" \"-DBSICHERN=/srv/sicherung 100%%\"\n")))
        << service.toStdString();
    EXPECT_TRUE(service.contains(QStringLiteral("\nLoadCredential=zugang:") + c.ZugangDatei() + u'\n'));
    // Looks for the start of the password only, so that a copy with "$" or "%" escaped would be
    // found too.
    EXPECT_FALSE(service.contains(QStringLiteral("Geh"))) << "no password in a unit file";
    EXPECT_FALSE(timer.contains(QStringLiteral("Geh")));
    const QFileDevice::Permissions rechte = QFile::permissions(c.ZugangDatei());
    EXPECT_TRUE(rechte.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(rechte & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                           | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
        << "for the owner alone";
    // User name and password stand on a line each, with nothing escaped.
    EXPECT_EQ(lesen(c.ZugangDatei()), QStringLiteral("anna\nGeh$eim%1\n"));

    // A second click replaces the pair: still one timer, at the new time.
    c.Uhrzeit = QStringLiteral("22:30");
    c.ZeitplanAnlegen();
    // The whole folder is compared, so a leftover or temporary file would fail the test too.
    // entryList sorts by name, which puts the service first.
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), (QStringList {QStringLiteral("veltara-dbcheck.service"), QStringLiteral("veltara-dbcheck.timer")}));
    EXPECT_TRUE(lesen(ordner + QStringLiteral("veltara-dbcheck.timer")).contains(QStringLiteral("\nOnCalendar=*-*-* 22:30:00\n")));

    // systemd itself accepts the units.
    if (!QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty()) {
        QProcess p;
        // Puts the complaints from standard error into what readAll returns.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("systemd-analyze"), {QStringLiteral("calendar"), QStringLiteral("*-*-* 22:30:00")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        p.start(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), QStringLiteral("--user"), ordner + QStringLiteral("veltara-dbcheck.service"),
                                                     ordner + QStringLiteral("veltara-dbcheck.timer")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString aus = QString::fromUtf8(p.readAll());
        // The output is searched for the names of this pair instead of asking for the exit code,
        // so remarks about other units of the machine do not count.
        EXPECT_FALSE(aus.contains(QStringLiteral("veltara-dbcheck"))) << aus.toStdString();
    }
}

TEST_F(DBCheck, AScheduleWithoutProgramOrWithABadTimeIsRefusedAndWritesNoUnit)
{
    TDBCheckConfig c;
    // Cleared by hand because a new object starts with StandardFIBU.
    c.FIBU.clear();
    EXPECT_THROW(c.ZeitplanAnlegen(), Exception);
    c.FIBU = programm(0);
    // An hour out of range, a time without minutes, a valid time with text behind it, and nothing
    // at all. The third must not pass on the strength of its beginning, as the time ends up in a
    // line of the timer.
    for (const char* zeit : {"25:00", "21", "21:00; rm -rf /", ""}) {
        SCOPED_TRACE(zeit);
        c.Uhrzeit = QString::fromLatin1(zeit);
        EXPECT_THROW(c.ZeitplanAnlegen(), Exception);
    }
    // Checked after all five refusals: each must come before the timer is written.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("config/systemd/user/veltara-dbcheck.timer"))));
}

TEST_F(DBCheck, FlagsReadAsOneOnlyAndTheRotationFlagsInBothSpellings)
{
    const QString ordner = tmp.filePath(QStringLiteral("config/veltara"));
    // Nothing has been saved yet, so the test makes the folder for its hand-written settings.
    QDir().mkpath(ordner);
    {
        TIniFile ini(ordner + QStringLiteral("/Chesso.ini"));
        // ALLEAbmelden is true by default, so a false after Read shows that this value was read
        // and refused.
        ini.WriteString(QStringLiteral("DB_Pruefen"), QStringLiteral("ALLEABMELDEN"), QStringLiteral("true"));
        ini.WriteString(QStringLiteral("DB_Pruefen"), QStringLiteral("DBSichern"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("DB_Pruefen"), QStringLiteral("SICHERUNG_Tag"), QStringLiteral("1"));
        // Both spellings with opposite values; only the false of Sicherung_WOCHE may arrive.
        ini.WriteString(QStringLiteral("DB_Pruefen"), QStringLiteral("SICHERUNG_Woche"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("DB_Pruefen"), QStringLiteral("Sicherung_WOCHE"), QStringLiteral("0"));
        ini.UpdateFile();
    }
    TDBCheckConfig c;
    c.Read();
    EXPECT_FALSE(c.ALLEAbmelden) << "\"true\" is no 1";
    EXPECT_TRUE(c.DBSichern);
    EXPECT_TRUE(c.SicherungTag) << "the other spelling is read";
    EXPECT_FALSE(c.SicherungWoche) << "the exact spelling wins";
    EXPECT_FALSE(c.SicherungMonat);
    // The flag that came in as SICHERUNG_Tag must be stored as Sicherung_TAG, which the last check
    // reads straight from the file.
    c.Write();
    TDBCheckConfig wieder;
    wieder.Read();
    EXPECT_TRUE(wieder.SicherungTag);
    EXPECT_EQ(TIniFile(ordner + QStringLiteral("/Chesso.ini")).ReadString(QStringLiteral("DB_Pruefen"), QStringLiteral("Sicherung_TAG"), QString()),
              QStringLiteral("1"));
}

TEST_F(DBCheck, SaveAndStartRunsTheCheckNowAndShowsWhatItWrote)
{
    TfmMainChesso f;
    f.show();
    f.edFIBU->setText(programm(3));
    f.edCmdLine->setText(QStringLiteral("-FULLCHECK"));
    // Announced first, because the click runs the check and shows the message before it returns.
    // The text is the window's heading, an empty line and the script's output without its last
    // line break.
    ui.services.ExpectMessage(QStringLiteral("Die Prüfung endete mit dem Fehler 3.\r\n\r\narg:-FULLCHECK\nzugang:") + f.Config().ZugangDatei(), mrOk);
    QTest::mouseClick(f.btSpeichernStarten, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(f.Config().IstGespeichert());
    // An object that has not called Read still has the default program, so the path found below
    // can only come from the file.
    EXPECT_EQ(TDBCheckConfig().FIBU, TDBCheckConfig::StandardFIBU());
    TDBCheckConfig gespeichert;
    gespeichert.Read();
    EXPECT_EQ(gespeichert.FIBU, f.edFIBU->text());

    // A program that cannot be started is told.
    TDBCheckConfig fehlt;
    // Neither the folder nor the program exists. The call is caught by hand and not with
    // EXPECT_THROW, because the message must name the program.
    fehlt.FIBU = tmp.filePath(QStringLiteral("fehlt/Bravell"));
    QString ausgabe;
    try {
        fehlt.JetztPruefen(ausgabe);
        ADD_FAILURE() << "a missing program was started";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Das Programm ") + fehlt.FIBU + QStringLiteral(" kann nicht gestartet werden")))
            << e.Message().toStdString();
    }
}

TEST_F(DBCheck, TheBackupLoginComesFromTheMainProgramAndAChangedWindowAsksBeforeClosing)
{
    TfmMainChesso f(QString(), QStringLiteral("anna"), QStringLiteral("pw"));
    f.show();
    EXPECT_EQ(f.edPasswort->echoMode(), QLineEdit::Password);
    f.cbDBSichern->setFocus();
    // A key press ticks the box as a user would, outside fuellen, so the login handed over is
    // filled in.
    QTest::keyClick(f.cbDBSichern, Qt::Key_Space);
    ASSERT_TRUE(f.cbDBSichern->isChecked());
    EXPECT_EQ(f.edBenutzer->text(), QStringLiteral("anna"));
    EXPECT_EQ(f.edPasswort->text(), QStringLiteral("pw"));

    // The ticked box and the filled login differ from the settings read at the start, so closing
    // has to ask.
    ui.services.ExpectMessage(QStringLiteral("Änderungen Speichern?"), mrCancel);
    f.close();
    EXPECT_TRUE(f.isVisible()) << "Cancel keeps the window";
    ui.services.ExpectMessage(QStringLiteral("Änderungen Speichern?"), mrYes);
    f.close();
    EXPECT_FALSE(f.isVisible());
    // A fresh object reads everything back, so the values come from disk and not from the window.
    TDBCheckConfig c;
    c.Read();
    EXPECT_TRUE(c.DBSichern);
    EXPECT_EQ(c.FIBUUserName, QStringLiteral("anna"));
    EXPECT_EQ(c.FIBUUserPassword, QStringLiteral("pw"));
    EXPECT_FALSE(TIniFile(c.IniDatei()).ValueExists(QStringLiteral("DB_Pruefen"), QStringLiteral("FIBUUserPassword")))
        << "the password is not in the settings file";
}

} // namespace
