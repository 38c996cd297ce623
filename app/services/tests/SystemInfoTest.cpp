// The information dialog: the engine memo, the user list with crashed users and lock counts,
// the ini files, starting the engine's tools, and the dialog itself opened and closed by keys.

#include "app/services/FDBSicherungFTPD.h"
#include "app/services/FSystemInfoD.h"
#include "app/services/MutexComMgr.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include "app/services/tests/ScriptedVtlMessages.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/UiServices.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/VersionUtils.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Creates or overwrites a file. A failed ASSERT_TRUE leaves only this function, which must
// therefore return void, and the calling test goes on. The file is closed when f goes out of
// scope, so the caller can read or start it right away.
void sysSchreiben(const QString& datei, const QByteArray& inhalt)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

class SystemInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        MkDBEngine();
        ScriptedVtlMessagesZeigen();
    }
    void TearDown() override
    {
        // Both hooks outlive the single test, so a replacement left in place would also answer in
        // the next one.
        FSystemInfoD::BenutzerLesen = nullptr;
        FSystemInfoD::TerminalServer = nullptr;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // An expected dialog or message that did not come is still pending here and fails the
        // test, even if the checks in its body passed.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // GoogleTest builds a new fixture for each test, so each one starts with its own scope. As a
    // member it is there before SetUp and lasts until after TearDown.
    TScriptedUiScope ui;
};

} // namespace

TEST_F(SystemInfo, TheEngineIsNamedByTheVersionOfItsFirstEntry)
{
    // The versions lie on both sides of each change of name: 6 against 7, and 11 against 12.
    const struct {
        int version;
        const char* name;
    } faelle[] = {{6, "Btrieve"}, {7, "Pervasive.SQL"}, {11, "Pervasive.SQL"}, {12, "PSQL"}, {13, "PSQL"}};
    for (const auto& f : faelle)
        EXPECT_EQ(FSystemInfoD::EngineName(f.version), QString::fromLatin1(f.name)) << f.version;
}

TEST_F(SystemInfo, TheEngineMemoListsTheEntriesUpToTheFirstWithoutPlatform)
{
    // The braces set all entries to zero, so those not filled below have no platform.
    TVersionEx v {};
    v.v[0] = {11, 3, '9'};
    v.v[1] = {8, 10, 'N'};
    // This entry has a version but no platform, which ends the list: 13.00 must not appear in the
    // text.
    v.v[2] = {13, 0, 0};
    // The name in the first line follows from version 11 of the first entry. The minor version is
    // filled to two digits, so 3 is shown as 03, and no line end follows the last entry.
    EXPECT_EQ(FSystemInfoD::DatenbankSystemText(v, QStringLiteral("/opt/lib/libmkengine.so")),
              QStringLiteral("Pervasive.SQL (/opt/lib/libmkengine.so)\r\n"
                             "11.03 (9): 32-bit Windows workstation/workgroup engine\r\n"
                             "8.10 (N): client Requester"));
    // With no platform in the first entry the list is empty at once, although the second entry is
    // still filled. The heading still takes its name from the first version.
    v.v[0].os = 0;
    EXPECT_EQ(FSystemInfoD::DatenbankSystemText(v, QStringLiteral("x")), QStringLiteral("Pervasive.SQL (x)"));
}

TEST_F(SystemInfo, TheUserListShowsCrashedUsersAndTheirLocks)
{
    // The four flags decide the status. The first gives Aktuell. The second gives Aktiv together
    // with the third, Aktiv(COM) together with the fourth, and Absturz on its own. With no flag
    // set a user is listed only because of locks, as Absturz2. The last two numbers are the global
    // and the client locks.
    const std::vector<TSystemInfoBenutzer> benutzer {
        {1, QStringLiteral("ich"), true, true, true, false, 0, 0},
        {2, QStringLiteral("aktiv"), false, true, true, false, 2, 1},
        {3, QStringLiteral("com"), false, true, false, true, 0, 0},
        {4, QStringLiteral("abgestuerzt"), false, true, false, false, 0, 3},
        {5, QStringLiteral("sperrt"), false, false, false, false, 0, 4},
        {6, QStringLiteral("nichts"), false, false, false, false, 0, 0},
        {7, QStringLiteral("global"), false, false, false, false, 5, 0},
    };
    // Locks are written as global/client, so 2 and 1 become "2/1", and two zeros leave the column
    // empty. User 6 has neither a flag nor a lock and is left out.
    const std::vector<TSystemInfoZeile> mitMandant {
        {QStringLiteral("Aktuell"), QStringLiteral("ich"), {}, 1},
        {QStringLiteral("Aktiv"), QStringLiteral("aktiv"), QStringLiteral("2/1"), 2},
        {QStringLiteral("Aktiv(COM)"), QStringLiteral("com"), {}, 3},
        {QStringLiteral("Absturz"), QStringLiteral("abgestuerzt"), QStringLiteral("0/3"), 4},
        {QStringLiteral("Absturz2"), QStringLiteral("sperrt"), QStringLiteral("0/4"), 5},
        {QStringLiteral("Absturz2"), QStringLiteral("global"), QStringLiteral("5/0"), 7},
    };
    EXPECT_EQ(FSystemInfoD::BenutzerZeilen(benutzer, true), mitMandant);
    // Without a client the client locks do not count and the column shows the global count alone.
    const std::vector<TSystemInfoZeile> ohneMandant {
        {QStringLiteral("Aktuell"), QStringLiteral("ich"), {}, 1},
        {QStringLiteral("Aktiv"), QStringLiteral("aktiv"), QStringLiteral("2"), 2},
        {QStringLiteral("Aktiv(COM)"), QStringLiteral("com"), {}, 3},
        {QStringLiteral("Absturz"), QStringLiteral("abgestuerzt"), {}, 4},
        {QStringLiteral("Absturz2"), QStringLiteral("global"), QStringLiteral("5"), 7},
    };
    EXPECT_EQ(FSystemInfoD::BenutzerZeilen(benutzer, false), ohneMandant);
}

TEST_F(SystemInfo, IniFilesOfTheProgramFolderWithoutTheBrowsersOwn)
{
    qktest::TempFolder tmp;
    // Two names begin with the browser's name in different case and must both be left out. The
    // text file drops out by its ending.
    for (const char* n : {"Bravell.ini", "Tools.ini", "QxrBrowser.ini", "qxrbrowserAlt.ini", "Liesmich.txt"})
        sysSchreiben(tmp.file(QString::fromLatin1(n)), "[A]\n");
    EXPECT_EQ(FSystemInfoD::IniDateien(tmp.path()), (QStringList {QStringLiteral("Bravell"), QStringLiteral("Tools")}));
}

TEST_F(SystemInfo, TheVersionTextsAreThoseOfTheProgramFile)
{
    // The expected texts are built from the same version data the dialog reads, so the test holds
    // for any build. Only the format is fixed here: the minor version has two digits, so 3 would
    // appear as 03.
    const TFileVersionInfo& v = EXEVersionInfo();
    EXPECT_EQ(FSystemInfoD::VersionsText(), QStringLiteral("%1.%2 (Release %3 Build %4)")
                                                .arg(v.major())
                                                .arg(v.minor(), 2, 10, QLatin1Char('0'))
                                                .arg(v.release())
                                                .arg(v.build()));
    EXPECT_EQ(FSystemInfoD::BuildText(), QStringLiteral("(Build %1)").arg(v.build()));
}

TEST_F(SystemInfo, AnEngineToolIsStartedFromTheEngineFolderOrNamedInAnError)
{
    qktest::TempFolder tmp;
    const QString marke = tmp.file(QStringLiteral("gestartet"));
    const QString werkzeug = tmp.file(QStringLiteral("pcc.sh"));
    // The script creates its mark in the folder it was started from, so the mark shows that the
    // tool of this very folder ran.
    sysSchreiben(werkzeug, "#!/bin/sh\ntouch \"$(dirname \"$0\")/gestartet\"\n");
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(werkzeug, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FSystemInfoD::PSQLWerkzeugStarten(tmp.path(), QStringLiteral("pcc.sh"), QStringLiteral("PSQL Control Center"));
    // The tool runs as a process of its own and may finish later than the call, so the mark is
    // awaited for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marke); }, 5000));

    MkDBEngine();
    // The expectation has to be queued before the call, because the message appears during it. The
    // folder does not contain w32maint.exe, so the start fails and the message names both the
    // title and the file.
    ui.services.ExpectMessage(QStringLiteral("Das Programm PSQL Maintenance Tool(w32maint.exe) konnte nicht gestartet werden!"),
                              mrOk);
    FSystemInfoD::PSQLWerkzeugStarten(tmp.path(), QStringLiteral("w32maint.exe"), QStringLiteral("PSQL Maintenance Tool"));
}

TEST_F(SystemInfo, TheDialogShowsFoldersAndUsersAndClosesByKeys)
{
    MkDBEngine();
    // Fixed users replace those of the database. The second is marked active without a log-on and
    // has 3 global locks, which must show as Absturz with a 3.
    FSystemInfoD::BenutzerLesen = [] {
        return std::vector<TSystemInfoBenutzer> {{1, QStringLiteral("ich"), true, true, true, false, 0, 0},
                                                 {2, QStringLiteral("weg"), false, true, false, false, 3, 0}};
    };
    // Closing takes two ways: at once on a terminal server, otherwise by an animation driven by a
    // timer. The dialog is built anew for each.
    for (const bool terminalServer : {true, false}) {
        SCOPED_TRACE(terminalServer ? "terminal server" : "with animation");
        // The value is captured by copy because the hook stays installed after this pass of the
        // loop has ended.
        FSystemInfoD::TerminalServer = [terminalServer] { return terminalServer; };
        bool geschlossen = false;
        // ShowModal returns only when the dialog is closed, so the checks and the closing key must
        // come from this function, which runs while the dialog is open. It has to be queued before
        // ShowModal.
        ui.services.ExpectModal(QStringLiteral("fmSystemInfoD"), [&](TFormBase* form) {
            auto* f = static_cast<TfmSystemInfoD*>(form);
            f->activateWindow();
            // Without an active window there is no focus widget, and the key below would have no
            // target.
            QApplication::setActiveWindow(f);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Info"));
            EXPECT_EQ(f->pcInfo->currentWidget(), f->tsDetail);
            // An index of -1 means that the internal page is not among the tabs.
            EXPECT_EQ(f->pcInfo->indexOf(f->tsIntern), -1);
            EXPECT_EQ(f->edMandant->text(), QStringLiteral("-"));
            EXPECT_TRUE(f->edDBSystem->toPlainText().contains(GetGlueDLLPath()));
            EXPECT_EQ(f->lvBenutzer->topLevelItemCount(), 2);
            EXPECT_EQ(f->lvBenutzer->topLevelItem(1)->text(0), QStringLiteral("Absturz"));
            // No client is open, so the column shows the global count alone and not "3/0".
            EXPECT_EQ(f->lvBenutzer->topLevelItem(1)->text(2), QStringLiteral("3"));
            // A failed ASSERT leaves only this function. The variable geschlossen then stays false
            // and the check after ShowModal reports it too.
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            if (terminalServer) {
                EXPECT_EQ(f->ModalResult(), mrCancel);
                EXPECT_FALSE(f->tiClose->isActive());
            } else {
                // The first request starts the shrinking window; it closes at the animation's end.
                EXPECT_EQ(f->ModalResult(), mrNone);
                EXPECT_TRUE(f->tiClose->isActive());
                // The wait keeps the event loop running, which the timer needs for its ticks. The
                // result is set only at the end of the animation, when rgnSize has fallen below
                // zero.
                EXPECT_TRUE(QTest::qWaitFor([f] { return f->ModalResult() == mrCancel; }, 5000));
                EXPECT_LT(f->rgnSize, 0);
            }
            // Set as the last step, so it shows that the function was entered and ran to its end.
            geschlossen = true;
        });
        auto* d = TFormBase::CreateForm<TfmSystemInfoD>();
        d->ShowModal();
        delete d;
        EXPECT_TRUE(geschlossen);
    }
}

TEST_F(SystemInfo, FolderFieldsOpenTheirFoldersAndThePrinterButtonThePrintersList)
{
    MkDBEngine();
    QList<QUrl> geoeffnet;
    // The opener is shared by the whole program, so the old one is kept and put back at the end.
    const auto alterOeffner = FSystemInfoD::AdresseOeffnen;
    // Notes the addresses instead of opening them and reports success. It refers to the local
    // list, so it must not stay installed after this test.
    FSystemInfoD::AdresseOeffnen = [&](const QUrl& u) {
        geoeffnet << u;
        return true;
    };
    auto* f = TFormBase::CreateForm<TfmSystemInfoD>();
    // A field's button is an action that carries the field's object name followed by Select.
    const auto knopf = [f](QLineEdit* feld) {
        return f->findChild<QAction*>(feld->objectName() + QStringLiteral("Select"));
    };
    // The buttons are used through the returned pointer below, so the test stops here if one is
    // not found.
    for (QLineEdit* feld : {f->edProgramm, f->edProgrammBasis, f->edDatenBasis, f->edSystem, f->edfibuSystem, f->edMandant})
        ASSERT_NE(knopf(feld), nullptr) << feld->objectName().toStdString();
    // The field holds the path of a file here, but its folder is what must be opened.
    f->edProgramm->setText(QCoreApplication::applicationFilePath());
    knopf(f->edProgramm)->trigger();
    EXPECT_EQ(geoeffnet, QList<QUrl>({QUrl::fromLocalFile(QCoreApplication::applicationDirPath())}))
        << "the program's field opens the program's folder";
    geoeffnet.clear();
    // The hyphen is what the field shows when no client is open, so it must not be taken for a
    // folder name.
    f->edMandant->setText(QStringLiteral("-"));
    knopf(f->edMandant)->trigger();
    f->edSystem->setText(QStringLiteral("/gibt/es/nicht"));
    knopf(f->edSystem)->trigger();
    EXPECT_TRUE(geoeffnet.isEmpty()) << "no client and a missing folder open nothing";
    QTest::mouseClick(f->btPrinterSettings, Qt::LeftButton);
    EXPECT_EQ(geoeffnet, QList<QUrl>({QUrl(QString::fromLatin1(FSystemInfoD::DruckerSeite))}));
    EXPECT_EQ(f->lbMutex->text(), TMutexComMgr::DefaultApplicationGuid());
    EXPECT_FALSE(f->lbMutex->text().isEmpty());
    delete f;
    FSystemInfoD::AdresseOeffnen = alterOeffner;
}

// The suite has a name of its own because GoogleTest does not accept TEST and TEST_F under one
// suite name.
TEST(SystemInfoProgramm, TheUserListComesFromTheProgramDatabaseAndTheActivities)
{
    qktest::GlobalDatabases db(true);
    TaetigkeitsMgrInstallieren([] { return false; });
    // Releases the manager on every way out of the test, including a failed assertion. It is
    // declared after db and therefore destroyed first, while the databases still exist.
    struct Weg {
        ~Weg() { TaetigkeitsMgrFreigeben(); }
    } weg;
    // Stores a user who may log on interactively and returns the number the record has after
    // Insert.
    const auto anlegen = [](const char* anmeldename, const char* name) {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(anmeldename));
        s.SName(QString::fromLatin1(name));
        s.fInteraktiv_Anmelden = true;
        s.SetzePasswort(QStringLiteral("geheim"));
        s.GetPB()->Insert();
        return int32_t(s.fID);
    };
    const int32_t ich = anlegen("ICH", "Ich Selbst");
    const int32_t weg2 = anlegen("WEG", "Abgestuerzt");
    // This user is neither logged on nor marked active, so the list must leave it out.
    anlegen("RUHE", "Nie angemeldet");
    {
        // The first user becomes the program's current user here. This has to happen before
        // BenutzerAnmelden, so that the log-on belongs to this user and the list shows it as
        // Aktuell.
        TSBenutzer s;
        s.SetKeyID(ich);
        s.GetPB()->Get(5);
        FibuInfo->SetimmerAnmelden(true);
        FibuInfo->SSBenutzer(&s);
    }
    GlbTaetigkeitsMgr().BenutzerAnmelden(true);
    // Marked active without a live log-on: a program that ended abnormally.
    {
        DFibuKl::TPBenutzer b;
        b.SetKeySBenutzerID(weg2);
        b.GetPB()->Get(5);
        b.fAktivzaehler = -1;
        b.GetPB()->Update();
    }
    std::vector<TSystemInfoZeile> zeilen = FSystemInfoD::BenutzerZeilen(FSystemInfoD::ProgrammBenutzer(), false);
    // Only status and name are compared, since the user numbers come from the database.
    std::vector<std::pair<QString, QString>> gesehen;
    for (const TSystemInfoZeile& z : zeilen)
        gesehen.emplace_back(z.status, z.name);
    const std::vector<std::pair<QString, QString>> erwartet {{QStringLiteral("Aktuell"), QStringLiteral("ICH")},
                                                             {QStringLiteral("Absturz"), QStringLiteral("WEG")}};
    EXPECT_EQ(gesehen, erwartet);
}

namespace {

TEST_F(SystemInfo, AnIniFileIsEditedWithTheEditorNamedInTheProgramIni)
{
    qktest::TempFolder tmp;
    // The blank in the folder name is intended: the editor's path and the file's path must each
    // survive it in one piece.
    const QString ordner = tmp.path() + QStringLiteral("/Mein Programm");
    QDir().mkpath(ordner);
    const QString editor = ordner + QStringLiteral("/editor.sh");
    // The script adds its line only when it gets exactly one argument. If the path were split at
    // the blank, two would arrive and the file would stay unchanged.
    sysSchreiben(editor, "#!/bin/sh\n[ \"$#\" = 1 ] && echo 'Neu=1' >> \"$1\"\n");
    // Makes the script startable as a program.
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    sysSchreiben(ordner + QStringLiteral("/Tools.ini"), "[A]\n");

    // Without an editor entry the designed default is tried, which this system does not have.
    EXPECT_FALSE(FSystemInfoD::IniDateiEditieren(ordner, QStringLiteral("Tools")));

    // The entry is written without quotes although the path contains a blank, so the whole value
    // has to be taken as the program's name.
    sysSchreiben(ordner + QStringLiteral("/Bravell.ini"), ("[Editor]\nName=" + editor.toUtf8() + "\n").constData());
    ASSERT_TRUE(FSystemInfoD::IniDateiEditieren(ordner, QStringLiteral("Tools")));
    QFile f(ordner + QStringLiteral("/Tools.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read right after the call without any wait, so IniDateiEditieren may return only
    // when the editor has finished.
    EXPECT_EQ(f.readAll(), QByteArray("[A]\nNeu=1\n"));
}

} // namespace

namespace {

TEST_F(SystemInfo, TheSupportRequestButtonOpensTheUploadWindowForARequest)
{
    MkDBEngine();
    // An empty list is enough here and keeps the dialog away from the user records.
    FSystemInfoD::BenutzerLesen = [] { return std::vector<TSystemInfoBenutzer> {}; };
    FSystemInfoD::TerminalServer = [] { return true; };
    bool hochladenGesehen = false;
    ui.services.ExpectModal(QStringLiteral("fmSystemInfoD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmSystemInfoD*>(form);
        // The second expectation is queued while the first dialog is already open, because the
        // upload window appears on top of it.
        ui.services.ExpectModal(QStringLiteral("fmDBSicherungFTPD"), [&](TFormBase* hoch) {
            auto* d = static_cast<TfmDBSicherungFTPD*>(hoch);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Supportanfrage senden"));
            EXPECT_TRUE(d->edFilename->text().isEmpty());
            EXPECT_TRUE(d->edBetreff->text().startsWith(QStringLiteral("Supportanfrage an ")));
            EXPECT_TRUE(d->edText->toPlainText().startsWith(VeltaraConst::ProductName() + QStringLiteral(" Supportanfrage")));
            hochladenGesehen = true;
            // Closes the upload window. Without it the key press below would not return.
            d->SetModalResult(mrCancel);
        });
        f->activateWindow();
        QApplication::setActiveWindow(f);
        f->SpeedButton1->setFocus();
        // The space key presses the focused button. The upload window opens and closes within this
        // call, so the flag can be checked directly afterwards.
        QTest::keyClick(f->SpeedButton1, Qt::Key_Space);
        EXPECT_TRUE(hochladenGesehen);
        f->SetModalResult(mrCancel);
    });
    std::unique_ptr<TfmSystemInfoD> d(TFormBase::CreateForm<TfmSystemInfoD>());
    d->ShowModal();
    // Repeated outside, because the check above is not reached if the function for the dialog does
    // not run.
    EXPECT_TRUE(hochladenGesehen);
}

} // namespace

namespace {

// Image source with fixed answers: an image under 3, a link target under 1 and its caption under
// 2; other numbers give nothing. The ampersand and the angle brackets in the texts make the
// escaping visible in the dialog. It hands out a pointer to its own member, so it must live as
// long as it is registered.
class SysInfoBildQuelle : public IDynImageSource {
public:
    SysInfoBildQuelle() { logo.Add(QImage(8, 8, QImage::Format_RGB32)); }
    TImageCollection* GetImageByID(uint32_t id) override { return id == 3 ? &logo : nullptr; }
    TColor GetColorByID(uint32_t) override { return 0; }
    QString GetTextByID(uint32_t id) override
    {
        return id == 1 ? QStringLiteral("https://www.example.at/support?a=1&b=2") : id == 2 ? QStringLiteral("Homepage <neu>") : QString();
    }
    TImageCollection logo;
};

TEST(SystemInfoLinks, OnlyWebAndMailAddressesBecomeLinksAndTextsAreEscaped)
{
    // In a link the ampersand of the target and the angle brackets of the caption are escaped,
    // otherwise the label would read them as markup. Targets with javascript or file give the bare
    // caption, so there is nothing to click, and two empty texts give an empty one.
    const struct {
        const char* ziel;
        const char* caption;
        const char* text;
    } faelle[] = {
        {"https://www.example.at/a?b=1&c=2", "Home <b>", "<a href=\"https://www.example.at/a?b=1&amp;c=2\">Home &lt;b&gt;</a>"},
        {"mailto:support@example.at", "support@example.at", "<a href=\"mailto:support@example.at\">support@example.at</a>"},
        {"javascript:alert(1)", "Klick", "Klick"},
        {"file:///etc/passwd", "Datei", "Datei"},
        {"", "", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FSystemInfoD::LinkText(QString::fromLatin1(f.ziel), QString::fromLatin1(f.caption)), QString::fromLatin1(f.text)) << f.ziel;
}

TEST_F(SystemInfo, TheLogoHomepageAndSupportContactComeFromTheImageStoreAndSettings)
{
    MkDBEngine();
    SysInfoBildQuelle quelle;
    // Discards the program-wide store first, so that the source below is registered in a new one.
    TDynImageStore::FreeGlb();
    TDynImageStore::GetGlb()->RegisterGroup(FSystemInfoD::DynImageGroup_Info, &quelle);
    // The function returns a reference, so the assignment changes the contact that dialogs created
    // afterwards will show.
    FSystemInfoD::SupportKontakt() = {QStringLiteral("Muster GmbH"), QStringLiteral("Hauptplatz 1, 8010 Graz"),
                                      QStringLiteral("Hotline 0316 1234"), QStringLiteral("Technik 0316 9999"),
                                      QStringLiteral("hilfe@example.at")};
    FSystemInfoD::BenutzerLesen = [] { return std::vector<TSystemInfoBenutzer> {}; };
    {
        std::unique_ptr<TfmSystemInfoD> d(TFormBase::CreateForm<TfmSystemInfoD>());
        // The source supplies 8 by 8 pixels, so the logo has been enlarged to 64 by 64.
        EXPECT_EQ(d->imfibu->pixmap().size(), QSize(64, 64));
        EXPECT_EQ(d->lbHomepage->text(), QStringLiteral("<a href=\"https://www.example.at/support?a=1&amp;b=2\">Homepage &lt;neu&gt;</a>"));
        // Only the first three contact texts are joined, one per line. The second hotline must not
        // appear among them.
        EXPECT_EQ(d->lbSupport->text(), QStringLiteral("Muster GmbH\nHauptplatz 1, 8010 Graz\nHotline 0316 1234"));
        EXPECT_EQ(d->lbEMail->text(), QStringLiteral("<a href=\"mailto:hilfe@example.at\">hilfe@example.at</a>"));
        // The second hotline is no longer offered (from February 2023 on).
        EXPECT_TRUE(d->lbTechHotline->isHidden());
    }
    FSystemInfoD::SupportKontakt() = {};
    // Also ends the use of quelle, which is local and would otherwise remain registered beyond
    // this test. The first dialog is already destroyed at this point.
    TDynImageStore::FreeGlb();
    {
        // Without a source and a contact the fields must be empty, and no link without a target
        // may remain.
        std::unique_ptr<TfmSystemInfoD> d(TFormBase::CreateForm<TfmSystemInfoD>());
        EXPECT_TRUE(d->imfibu->pixmap().isNull());
        EXPECT_TRUE(d->lbHomepage->text().isEmpty());
        EXPECT_TRUE(d->lbSupport->text().isEmpty());
    }
}

TEST_F(SystemInfo, TheRemoteSupportPageIsOpenedOnlyAsAWebAddress)
{
    qktest::TempFolder tmp;
    QList<QUrl> geoeffnet;
    // The opener below returns this variable by reference, so a later change makes the same opener
    // report a failure.
    bool oeffnetSich = true;
    const auto alterOeffner = FSystemInfoD::AdresseOeffnen;
    FSystemInfoD::AdresseOeffnen = [&](const QUrl& u) {
        geoeffnet << u;
        return oeffnetSich;
    };
    // Accepted addresses must reach the opener unchanged, including the query. The last entry has
    // the right scheme but only one slash, so it names no host and is refused like the foreign
    // schemes.
    const struct {
        const char* adresse;
        const char* meldung; // empty: the address is opened
    } faelle[] = {
        {"https://support.example.at/qs?kunde=1&x=2", ""},
        {"http://support.example.at/", ""},
        {"", "keine Adresse eingestellt"},
        {"file:///bin/sh", "keine http- oder https-Adresse"},
        {"javascript:alert(1)", "keine http- oder https-Adresse"},
        {"ftp://support.example.at/qs.exe", "keine http- oder https-Adresse"},
        {"https:/ohneHost", "keine http- oder https-Adresse"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.adresse);
        geoeffnet.clear();
        // The file is rewritten for each entry, so the address must be read again at each call.
        sysSchreiben(tmp.file(QStringLiteral("Bravell.ini")), QByteArray("[Fernwartung]\nBrowserURL=") + fall.adresse + "\n");
        // A message is expected only for refused addresses. It is queued before the call that
        // shows it.
        if (*fall.meldung)
            ui.services.ExpectMessage(QString::fromUtf8(fall.meldung), mrOk);
        FSystemInfoD::QxrFernwartungOeffnen(tmp.path());
        // For a refused address the list must be empty: the opener is not called at all.
        EXPECT_EQ(geoeffnet, *fall.meldung ? QList<QUrl>() : QList<QUrl>({QUrl(QString::fromLatin1(fall.adresse))}));
    }
    // A browser that does not start is named.
    oeffnetSich = false;
    sysSchreiben(tmp.file(QStringLiteral("Bravell.ini")), "[Fernwartung]\nBrowserURL=https://support.example.at/\n");
    ui.services.ExpectMessage(QStringLiteral("Die Adresse https://support.example.at/ konnte nicht geöffnet werden!"), mrOk);
    FSystemInfoD::QxrFernwartungOeffnen(tmp.path());
    // The last entry of the table was refused and left the list empty, so the 1 belongs to this
    // call: the opener was tried once before the message.
    EXPECT_EQ(geoeffnet.size(), 1);
    FSystemInfoD::AdresseOeffnen = alterOeffner;
}

TEST_F(SystemInfo, TheEngineMemosMenuOffersThePathsTheSupportPageAndTheEnginesTools)
{
    MkDBEngine();
    qktest::TempFolder tmp;
    sysSchreiben(tmp.file(QStringLiteral("Bravell.ini")), "[Fernwartung]\nBrowserURL=https://support.example.at/qs\n");
    TSystemInfo info(tmp.file(QStringLiteral("System")));
    // The ini file with the support address lies in this folder, and the menu entry finds it
    // through systemInfo.
    info.SetProgrammordner(tmp.path() + u'/');
    TSystemInfo* const altesInfo = systemInfo;
    // The global pointer refers to a local object from here on, so it must be put back before the
    // test ends.
    systemInfo = &info;
    const QString alterExport = ProgExportOrdner;
    // A fixed folder makes the text of the path message predictable.
    ProgExportOrdner = QStringLiteral("/daten/export/");
    QList<QUrl> geoeffnet;
    const auto alterOeffner = FSystemInfoD::AdresseOeffnen;
    FSystemInfoD::AdresseOeffnen = [&](const QUrl& u) {
        geoeffnet << u;
        return true;
    };
    FSystemInfoD::BenutzerLesen = [] { return std::vector<TSystemInfoBenutzer> {}; };
    FSystemInfoD::TerminalServer = [] { return true; };
    ui.services.ExpectModal(QStringLiteral("fmSystemInfoD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmSystemInfoD*>(form);
        f->activateWindow();
        QApplication::setActiveWindow(f);
        // The memo lies on this page and can take the focus only when the page is shown.
        f->pcInfo->setCurrentWidget(f->tsSystem);
        f->edDBSystem->setFocus();
        // The menu key on the engine memo, then the entry chosen with the arrow keys.
        const auto waehlen = [f](int nachUnten) {
            QContextMenuEvent taste(QContextMenuEvent::Keyboard, QPoint(5, 5), f->edDBSystem->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(f->edDBSystem, &taste);
            QWidget* menue = QApplication::activePopupWidget();
            // Stops before keys are sent when another popup or none is open. The failure leaves
            // only this lambda.
            ASSERT_EQ(menue, f->pmPervasiveTools);
            // The first key press marks the first entry and separators are skipped. So 1 is the
            // support page, 2 the other paths, 3 the control center and 4 the maintenance tool.
            for (int i = 0; i < nachUnten; ++i)
                QTest::keyClick(menue, Qt::Key_Down);
            QTest::keyClick(menue, Qt::Key_Return);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        };
        QStringList eintraege;
        for (QAction* a : f->pmPervasiveTools->actions())
            eintraege << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The separator is written as a hyphen so that its place is compared as well.
        EXPECT_EQ(eintraege, QStringList({QStringLiteral("Qxr Fernwartung starten"), QStringLiteral("Sonstige Pfade"), QStringLiteral("-"),
                                          QStringLiteral("PSQL Control Center"), QStringLiteral("PSQL Maintenance Tool")}));

        waehlen(1);
        EXPECT_EQ(geoeffnet, QList<QUrl>({QUrl(QStringLiteral("https://support.example.at/qs"))}));

        // Each name is filled with blanks to 20 characters and its value follows on a line of its
        // own.
        ui.services.ExpectMessage(QStringLiteral("ProgBasisOrdnerINST \r\n") + ProgBasisOrdnerINST
                                      + QStringLiteral("\r\nProgExportOrdner    \r\n/daten/export/\r\nProgImportOrdnerSTD \r\n"),
                                  mrOk);
        waehlen(2);
        EXPECT_TRUE(FSystemInfoD::SonstigePfadeText().endsWith(QStringLiteral("ProgProductCode     \r\n") + ProgProductCode
                                                               + QStringLiteral("\r\n")));
        // At two line ends for each path, 14 stand for seven paths.
        EXPECT_EQ(FSystemInfoD::SonstigePfadeText().count(QStringLiteral("\r\n")), 14);

        // No engine tool in the client library's folder nor on the search path.
        ui.services.ExpectMessage(QStringLiteral("Das Programm PSQL Control Center(pcc.exe) konnte nicht gestartet werden!"), mrOk);
        waehlen(3);
        ui.services.ExpectMessage(QStringLiteral("Das Programm PSQL Maintenance Tool(w32maint.exe) konnte nicht gestartet werden!"),
                                  mrOk);
        waehlen(4);
        // Closes the dialog, so that ShowModal returns and the globals can be restored.
        f->SetModalResult(mrCancel);
    });
    std::unique_ptr<TfmSystemInfoD> d(TFormBase::CreateForm<TfmSystemInfoD>());
    d->ShowModal();
    FSystemInfoD::AdresseOeffnen = alterOeffner;
    ProgExportOrdner = alterExport;
    systemInfo = altesInfo;
}

} // namespace
