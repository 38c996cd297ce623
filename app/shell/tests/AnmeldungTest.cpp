// The log-in dialog on real system and program-global databases, driven with keys.

#include "app/shell/FAnmeldung.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"
#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/forms/VeltaraServicesIntf.h"
#include "plugins/env/PluginEnv.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/Anmeldeversuche.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtGui/QAction>

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The common ground of the log-in tests: client 1 with a folder, client 2 without one, a scripted
// user interface and a clock that moves only when the dialog waits. A test adds its users, queues
// the windows and messages it expects, and then calls login(), during which the queued lambdas
// play the user.
class Anmeldung : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        ASSERT_NE(FibuInfo, nullptr);
        ASSERT_NE(systemInfo, nullptr);
        systemInfo->SetMandantBasisOrdner(tmp.path() + u'/');
        // Only client 1 gets its folder. "FEHLT" is never made here, which the test of the folder
        // question relies on.
        QDir().mkpath(tmp.file("M1"));
        AddClient(1, "M1");
        AddClient(2, "FEHLT");
        // The waits after wrong passwords are noted, not slept: the tries' clock moves on instead.
        warten = FAnmeldung::Warten();
        // Both hooks are static and outlive the test, so the former functions are kept for
        // TearDown to put back.
        uhr = Anmeldeversuche::Uhr();
        jetzt = uhr();
        Anmeldeversuche::Uhr() = [this] { return jetzt; };
        // Moving the clock by the same amount makes the wait count as served: after a wait of 1000
        // the next look at the time is 1000 ms later, though no real time was spent.
        FAnmeldung::Warten() = [this](int ms) {
            wartezeiten.push_back(ms);
            jetzt += ms;
        };
    }
    void TearDown() override
    {
        // What the scripted interface noted as a failure during the test surfaces here, even when
        // the test's own checks passed.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join("; ").toStdString();
        // The log-out comes before the base class's TearDown, while the databases the session
        // works on are still there.
        if (FibuInfo && FibuInfo->Angemeldet())
            FibuInfo->Abmelden();
        // The replaced functions hold a pointer to this fixture, so they must be gone before it is
        // destroyed.
        FAnmeldung::Warten() = warten;
        Anmeldeversuche::Uhr() = uhr;
        ShellDatabases::TearDown();
    }
    static void AddClient(int code, const char* folder)
    {
        DFibuKl::TMandant m;
        m.Init();
        m.fCode = code;
        m.SMatchcode(QStringLiteral("M%1").arg(code));
        m.SBezeichnung(QStringLiteral("Mandant %1").arg(code));
        m.SOrdner(QString::fromLatin1(folder));
        m.GetPB()->Insert();
    }
    // Adds a user who may log in interactively and returns the record's ID. An empty password
    // means that none is set at all, which is a different case from a wrong one.
    static int32_t AddLogin(const char* login, const char* password, bool admin = false, bool deleted = false)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromUtf8(login));
        s.SName(QStringLiteral("Name %1").arg(login));
        if (*password)
            s.SetzePasswort(QString::fromLatin1(password));
        s.fFibu = true;
        s.fAdministrator = admin;
        s.fInteraktiv_Anmelden = true;
        s.GetPB()->Insert();
        // The user is stored first and marked as deleted by a second write, so the record exists
        // and merely carries the flag.
        if (deleted) {
            s.fGeloescht = true;
            s.GetPB()->Update();
        }
        return s.fID;
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    // activateWindow() only asks the window system, whereas setActiveWindow() makes Qt treat the
    // window as active at once. Without it focus() could be null and the typed keys would have no
    // target.
    static void activate(TFormBase* f)
    {
        f->activateWindow();
        QApplication::setActiveWindow(f);
    }
    // Keys go to whichever widget has the focus, not to a named field, so the tests also prove the
    // dialog's tab order and its choice of the first field.
    static void type(const QString& text) { QTest::keyClicks(focus(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    // In these tests 1 means logged in and 2 means not. Mode 1 shows the dialog even with right
    // values, mode 2 shows it only when the values do not suffice, and mode 3 decides without it.
    int login(QString name, QString pw, int mandant, int modus)
    {
        return FAnmeldung::MandantAnmelden(name, pw, mandant, false, true, modus);
    }
    // Empty when nobody is logged in, so a refusal can be checked without touching a user that is
    // not there.
    static QString current() { return FibuInfo->Angemeldet() ? FibuInfo->SBenutzer()->LAnmeldename() : QString(); }

    TScriptedUiScope ui;
    std::function<void(int)> warten;
    std::function<qint64()> uhr;
    // The test's time in milliseconds; it starts at the real clock and is moved on by the replaced
    // wait alone.
    qint64 jetzt = 0;
    // The waits asked for, in order; a test clears it to look at one stretch of tries by itself.
    std::vector<int> wartezeiten;
};

// No user is added here, so the log-in meets an empty user table: the dialog comes up with ADMIN
// filled in and the repetition field visible.
TEST_F(Anmeldung, FirstStartCreatesAdministratorWhoChoosesHisPassword)
{
    // Queued before login(), because the call below returns only after the dialog has closed; the
    // lambda runs while it is open.
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        EXPECT_EQ(dlg->edAnmeldename->text(), "ADMIN");
        EXPECT_FALSE(dlg->edPasswortWdh->isHidden());
        ASSERT_EQ(focus(), dlg->edPasswort);
        type("geheim");
        key(Qt::Key_Tab);
        type("geheim");
        dlg->edMandant->setFocus();
        type("1");
        key(Qt::Key_F12);
    });
    EXPECT_EQ(login("", "", 0, 2), 1);
    EXPECT_EQ(current(), "ADMIN");
    TSBenutzer admin;
    admin.SetKeyAnmeldename("ADMIN");
    admin.GetPB()->Get(5);
    EXPECT_TRUE(admin.fAdministrator);
    EXPECT_TRUE(admin.PasswortPruefen("geheim")) << "kept as typed";
    EXPECT_FALSE(admin.PasswortPruefen(""));
    // Nothing pending proves that the expected dialog really opened; otherwise the checks inside
    // the lambda would have been skipped unnoticed.
    EXPECT_EQ(ui.services.Pending(), 0);
}

// F12 with both password fields empty brings the message and leaves the dialog open (mrNone), so
// Escape is the only way out and the result is 2.
TEST_F(Anmeldung, AdministratorWithoutPasswordCannotPassWithAnEmptyOne)
{
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        key(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone);
        key(Qt::Key_Escape);
    }).ExpectMessage("Bitte ein Passwort", mrOk);
    int result = 0;
    QString name = "ADMIN", pw;
    int m = 1;
    // Creates ADMIN without a password beforehand, so the log-in below finds an existing user
    // instead of an empty table.
    FAnmeldung::ErstenBenutzerAnlegen();
    result = FAnmeldung::MandantAnmelden(name, pw, m, false, true, 1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(current(), "");
}

// The stored values are "ANNA" and "PW1", the given ones "anna" and "pw1": the name is matched in
// any case, and so is a password stored wholly in capitals. No dialog is queued.
TEST_F(Anmeldung, AllValuesRightLogsInWithoutShowingTheDialog)
{
    AddLogin("ANNA", "PW1");
    EXPECT_EQ(login("anna", "pw1", 1, 2), 1);
    EXPECT_EQ(current(), "ANNA");
    ASSERT_NE(FibuInfo->Mandant(), nullptr);
    EXPECT_EQ(FibuInfo->Mandant()->fCode, 1);
}

// Name and client are right, so only the password is left to correct and the focus goes straight
// there. In mode 2 the refusal opens the dialog instead of ending the log-in.
TEST_F(Anmeldung, WrongPasswordShowsTheDialogWithThePasswordFocused)
{
    AddLogin("ANNA", "PW1");
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        EXPECT_EQ(focus(), dlg->edPasswort);
        // Selecting first makes the typed text replace whatever the field holds instead of adding
        // to it.
        dlg->edPasswort->selectAll();
        type("pw1");
        key(Qt::Key_F12);
    });
    EXPECT_EQ(login("ANNA", "FALSCH", 1, 2), 1);
    EXPECT_EQ(current(), "ANNA");
}

// The stored form decides: "PW1" has no small letter and accepts "pw1", while "Sommer-Zeit" has
// some and refuses both "sommer-zeit" and "SOMMER-ZEIT".
TEST_F(Anmeldung, OldUpperCasePasswordsPassInAnyCaseNewOnesKeepTheirCase)
{
    AddLogin("ALT", "PW1");
    AddLogin("NEU", "Sommer-Zeit");
    EXPECT_EQ(login("ALT", "pw1", 1, 3), 1);
    FibuInfo->Abmelden();
    EXPECT_EQ(login("NEU", "sommer-zeit", 1, 3), 2);
    EXPECT_EQ(login("NEU", "SOMMER-ZEIT", 1, 3), 2);
    // Two wrong tries came before; they delay the right password on the test's clock but do not
    // lock the name.
    EXPECT_EQ(login("NEU", "Sommer-Zeit", 1, 3), 1);
}

// One value is wrong at a time: the password, the user, then client 77, which does not exist. Each
// ends in 2 with nobody logged in.
TEST_F(Anmeldung, UnattendedLogInNeverShowsTheDialog)
{
    AddLogin("ANNA", "PW1");
    EXPECT_EQ(login("ANNA", "FALSCH", 1, 3), 2);
    EXPECT_EQ(login("NIEMAND", "PW1", 1, 3), 2);
    EXPECT_EQ(login("ANNA", "PW1", 77, 3), 2);
    EXPECT_EQ(current(), "");
    // Here every value is right and only the mode is unknown, which is refused as well.
    EXPECT_EQ(login("ANNA", "PW1", 1, 9), 2);
}

// A deleted user's record is still found by name, so the flag has to be heeded: the password field
// is disabled, F12 brings the message, and the focus returns to the name, the value to change.
TEST_F(Anmeldung, DeletedUserIsAnInvalidUser)
{
    AddLogin("CHEF", "PW", true);
    AddLogin("ALT", "PW", false, true);
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        EXPECT_FALSE(dlg->edPasswort->isEnabled());
        key(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone);
        EXPECT_EQ(focus(), dlg->edAnmeldename);
        key(Qt::Key_Escape);
    }).ExpectMessage("Benutzer ungültig.", mrOk);
    EXPECT_EQ(login("ALT", "PW", 1, 1), 2);
}

// Three users take the three paths: CHEF is an administrator with a password, LEER an ordinary
// user without one and NEUCHEF an administrator without one.
TEST_F(Anmeldung, OnlyAnAdministratorWithoutPasswordChoosesOne)
{
    AddLogin("CHEF", "PW", true);
    AddLogin("LEER", "");
    AddLogin("NEUCHEF", "", true);
    EXPECT_EQ(login("LEER", "", 1, 3), 2) << "never without a password";
    // Whoever comes first cannot claim a user without a password: an administrator gives it.
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        EXPECT_FALSE(dlg->edPasswort->isEnabled());
        EXPECT_TRUE(dlg->edPasswortWdh->isHidden());
        key(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone);
        key(Qt::Key_Escape);
    }).ExpectMessage("Für diesen Benutzer ist kein Passwort festgelegt. Das Passwort vergibt ein Administrator.", mrOk);
    EXPECT_EQ(login("LEER", "", 1, 1), 2);
    EXPECT_EQ(current(), "");
    // The record is read afresh from the database, so a password stored during the refused log-in
    // would show.
    TSBenutzer leer;
    leer.SetKeyAnmeldename("LEER");
    leer.GetPB()->Get(5);
    // The field may hold zero characters, which trimmed() does not count as blanks, so they are
    // taken out first.
    EXPECT_TRUE(leer.LPasswort().remove(QChar(0)).trimmed().isEmpty()) << "still without a password";

    // An administrator without a password chooses his own, as the first one does.
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        ASSERT_EQ(focus(), dlg->edPasswort);
        type("neu1");
        key(Qt::Key_Tab);
        type("neu2");
        // "neu1" against "neu2" is refused and nothing is accepted yet; only the repetition is
        // then typed again, and the second F12 passes.
        key(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone) << "the repetition differs";
        dlg->edPasswortWdh->setFocus();
        dlg->edPasswortWdh->clear();
        type("neu1");
        key(Qt::Key_F12);
    }).ExpectMessage("Bitte ein Passwort", mrOk);
    EXPECT_EQ(login("NEUCHEF", "", 1, 2), 1);
    EXPECT_EQ(current(), "NEUCHEF");
    // From now on the chosen password is needed.
    FibuInfo->Abmelden();
    EXPECT_EQ(login("NEUCHEF", "", 1, 3), 2);
    EXPECT_EQ(login("NEUCHEF", "neu1", 1, 3), 1);
}

// Qt's toUpper() turns "ß" into "SS", so a name folded that way would become "GROSS" and miss the
// stored "GROß". The test covers the typed name as well as one handed over without the dialog.
TEST_F(Anmeldung, ALogInNameWithSharpSKeepsItsLetter)
{
    AddLogin("GROß", "PW1");
    // Typed in small letters: the field shows the name as it is stored.
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        dlg->edAnmeldename->setFocus();
        dlg->edAnmeldename->clear();
        type("groß");
        EXPECT_EQ(dlg->edAnmeldename->text(), "GROß");
        // Leaving the field looks the user up, which fills in the name shown beside it.
        key(Qt::Key_Tab);
        EXPECT_EQ(dlg->edName->text(), "Name GROß");
        dlg->edPasswort->setFocus();
        type("PW1");
        dlg->edMandant->setFocus();
        type("1");
        key(Qt::Key_F12);
    });
    EXPECT_EQ(login("", "", 0, 1), 1);
    EXPECT_EQ(current(), "GROß");
    FibuInfo->Abmelden();
    EXPECT_EQ(login("groß", "PW1", 1, 3), 1);
    EXPECT_EQ(current(), "GROß");
}

// Each try waits for the name's turn: the longer the more wrong passwords came in a row. The
// count lives in the system database, so it outlasts the program (the databases closed and
// opened again, as the next start opens them), and the protocol names every refusal with the
// workstation.
TEST_F(Anmeldung, WrongPasswordsWaitLongerEachTimeAcrossARestartAndAreLogged)
{
    AddLogin("KARL", "PW1");
    // The wait doubles from 1000 ms: 1, 2, 4, 8 and 16 seconds for one to five failures. A sixth
    // would give 32 seconds and is held at 30, as is any higher count.
    EXPECT_EQ(FAnmeldung::Wartezeit(0), 0);
    EXPECT_EQ(FAnmeldung::Wartezeit(1), 1000);
    EXPECT_EQ(FAnmeldung::Wartezeit(2), 2000);
    EXPECT_EQ(FAnmeldung::Wartezeit(5), 16000);
    EXPECT_EQ(FAnmeldung::Wartezeit(6), 30000);
    EXPECT_EQ(FAnmeldung::Wartezeit(40), 30000);
    // The program's protocol in the test's folder.
    const auto protokoll = std::exchange(ExcLogContext().ProgIniName, [this] { return tmp.file("Bravell.ini"); });
    // The log file's name is remembered, so it must be forgotten after the ini name changes, here
    // and again when the guard puts the old function back. Otherwise entries would go on to the
    // earlier file.
    ForgetLogfilename();
    const auto zurueck = qScopeGuard([&] {
        ExcLogContext().ProgIniName = protokoll;
        ForgetLogfilename();
    });
    // The log may already hold entries, so the later checks count from here.
    const int vorher = StdLog().Count();
    // Three wrong tries typed in the dialog; each next one waits for the time the last earned.
    ui.services.ExpectModal("fmAnmeldung", [this](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        for (const char* falsch : {"eins", "zwei", "drei"}) {
            dlg->edPasswort->setFocus();
            dlg->edPasswort->clear();
            type(falsch);
            key(Qt::Key_F12);
            EXPECT_EQ(f->ModalResult(), mrNone);
            EXPECT_TRUE(f->isEnabled()) << "open for the next try";
        }
        // Three tries but two waits: the first finds a count of 0 and waits for nothing, the
        // second serves 1000 and the third 2000. The 4000 earned by the third is still open.
        EXPECT_EQ(wartezeiten, (std::vector<int> {1000, 2000}));
        // The small letters show that the count belongs to the user, not to the spelling typed.
        EXPECT_EQ(FAnmeldung::Fehlversuche("karl"), 3);
        key(Qt::Key_Escape);
    });
    // One message for each wrong try; they are queued after the dialog but before login(), which
    // uses them up.
    ui.services.ExpectMessage("Passwort ungültig.", mrOk).ExpectMessage("Passwort ungültig.", mrOk)
        .ExpectMessage("Passwort ungültig.", mrOk);
    EXPECT_EQ(login("KARL", "", 1, 1), 2);
    ASSERT_EQ(StdLog().Count(), vorher + 3);
    // Positions start at 0, so the third new entry stands at vorher + 2.
    const QString zeile = StdLog().GetItem(vorher + 2)->text();
    EXPECT_TRUE(zeile.startsWith("Anmeldung abgewiesen: falsches Passwort für Benutzer 'KARL' (3. Fehlversuch, Anmeldedialog)"))
        << zeile.toStdString();
    EXPECT_TRUE(zeile.endsWith(QStringLiteral("(Arbeitsplatz ") + Anmeldeversuche::Arbeitsplatz() + u')')) << zeile.toStdString();
    EXPECT_TRUE(QString::fromLatin1(qktest::readAll(GetLogfilename())).contains("'KARL' (3. Fehlversuch, Anmeldedialog)"))
        << "the refusal stands in the program's protocol";

    // After a restart the name still waits its 4 s before the right password passes.
    Restart();
    // Set again as in SetUp, since the restart opens the system data anew and the clients' folders
    // are found below this path.
    systemInfo->SetMandantBasisOrdner(tmp.path() + u'/');
    EXPECT_EQ(FAnmeldung::Fehlversuche("KARL"), 3);
    wartezeiten.clear();
    EXPECT_EQ(login("KARL", "PW1", 1, 3), 1);
    EXPECT_EQ(wartezeiten, (std::vector<int> {4000}));
    EXPECT_EQ(FAnmeldung::Fehlversuche("KARL"), 0) << "the right password clears the count";
    FibuInfo->Abmelden();

    // A wrong password handed over without the dialog counts the same.
    wartezeiten.clear();
    EXPECT_EQ(login("KARL", "falsch", 1, 3), 2);
    EXPECT_EQ(login("KARL", "falsch", 1, 3), 2);
    // Three refusals in the dialog and two here make five, the last at vorher + 4. Its text says
    // "2. Fehlversuch" because the successful log-in in between began the count again.
    EXPECT_EQ(StdLog().Count(), vorher + 5);
    EXPECT_TRUE(StdLog().GetItem(vorher + 4)->text().contains("(2. Fehlversuch, Anmeldung ohne Dialog)"));
    EXPECT_EQ(login("KARL", "PW1", 1, 3), 1);
    // The first wrong try waited for nothing, the second 1000 ms, and the right password still had
    // to serve the 2000 ms earned by the second.
    EXPECT_EQ(wartezeiten, (std::vector<int> {1000, 2000}));
    EXPECT_EQ(FAnmeldung::Fehlversuche("KARL"), 0);
}

// Client 2's folder does not exist, so F12 raises the question each time. The first answer, No,
// returns to the dialog; the second, Yes, lets the log-in finish.
TEST_F(Anmeldung, MissingClientFolderIsCreatedOnlyWhenConfirmed)
{
    AddLogin("ANNA", "PW1");
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        key(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone) << "No keeps the dialog open";
        key(Qt::Key_F12);
    });
    // The two answers are used in the order they are queued, so No has to come first.
    ui.services.ExpectMessage("existiert nicht", mrNo).ExpectMessage("existiert nicht", mrYes);
    EXPECT_EQ(login("ANNA", "PW1", 2, 1), 1);
    EXPECT_EQ(FibuInfo->Mandant()->fCode, 2);
}

TEST_F(Anmeldung, CancelKeepsThePreviousUserAndClient)
{
    AddLogin("ANNA", "PW1");
    AddLogin("BERT", "PW2");
    // Asserted, not just expected: without ANNA logged in there would be no earlier state to keep.
    ASSERT_EQ(login("ANNA", "PW1", 1, 2), 1);
    // Another user's valid name and password are typed in full before Escape, so the test shows
    // that entering them changes nothing until the dialog is confirmed.
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        dlg->edAnmeldename->setFocus();
        dlg->edAnmeldename->selectAll();
        type("bert");
        key(Qt::Key_Tab);
        type("pw2");
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(login("ANNA", "", 1, 1), 2);
    EXPECT_EQ(current(), "ANNA");
    EXPECT_EQ(FibuInfo->Mandant()->fCode, 1);
}

// There is no client 999, so the choice of the sample client takes the place of the client's
// description. Typing 1 afterwards must undo this, which shows that the fields follow the value
// both ways.
TEST_F(Anmeldung, ClientWithoutDataMarksTheSampleClient)
{
    AddLogin("ANNA", "PW1");
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        dlg->edMandant->setFocus();
        dlg->edMandant->selectAll();
        type("999");
        // The client is looked up when the field is left, so the checks come after Tab, not after
        // the last digit.
        key(Qt::Key_Tab);
        EXPECT_FALSE(dlg->rbDemoEINAUS->isHidden());
        EXPECT_TRUE(dlg->edMandantBez->isHidden());
        dlg->edMandant->setFocus();
        dlg->edMandant->selectAll();
        type("1");
        key(Qt::Key_Tab);
        EXPECT_TRUE(dlg->rbDemoEINAUS->isHidden());
        EXPECT_EQ(dlg->edMandantMatch->text(), "M1");
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(login("ANNA", "PW1", 0, 1), 2);
}

// The fields keep their width when the sample client's choice widens the dialog: the user's and
// the client's texts stay readable.
TEST_F(Anmeldung, FieldsKeepTheirWidthWhenTheSampleClientsChoiceAppears)
{
    AddLogin("ANNA", "PW1");
    ui.services.ExpectModal("fmAnmeldung", [](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        // The order matters: client 1 first sets the narrow layout, then 999 brings up the choice
        // that widens it, and the same fields are measured in both states.
        for (const char* mandant : {"1", "999"}) {
            dlg->edMandant->setFocus();
            dlg->edMandant->selectAll();
            type(QString::fromLatin1(mandant));
            key(Qt::Key_Tab);
            // Qt carries out layout changes through posted events; without this the widths would
            // be those from before the change.
            QCoreApplication::processEvents();
            for (QLineEdit* e : {dlg->edAnmeldename, dlg->edName, dlg->edPasswort, dlg->edMandant, dlg->edMandantMatch}) {
                const std::string name = e->objectName().toStdString() + " with client " + mandant;
                EXPECT_GE(e->width(), e->sizeHint().width()) << name;
                // The text's own width plus 8 pixels of room, so that it is not cut off at the
                // edge.
                EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 8) << name;
            }
        }
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(login("ANNA", "PW1", 0, 1), 2);
}

// The emergency backup and the restore are an administrator's with his password typed; the
// entry's action for anybody else opens nothing. "Info..." shows the system information, without
// the installation's user lock to anybody at the log-in.
TEST_F(Anmeldung, InfoShowsTheSystemInformationAndTheBackupEntryOpensNothingForAUser)
{
    AddLogin("ANNA", "PW1");
    bool gezeigt = false;
    ui.services.ExpectModal("fmAnmeldung", [this, &gezeigt](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        // Queued from within the log-in dialog's lambda, because the click below does not return
        // until the information window has closed.
        ui.services.ExpectModal("fmSystemInfoD", [&gezeigt](TFormBase* info) {
            gezeigt = true;
            // It shrinks away before it closes.
            QTest::mouseClick(info->findChild<QPushButton*>(QStringLiteral("nbCancel")), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([info] { return info->ModalResult() == mrCancel; }, 5000));
        });
        dlg->nbInfo->click();
        EXPECT_TRUE(gezeigt);
        // trigger() does nothing on a disabled action, so it is enabled by hand to reach the code
        // behind it. ANNA is no administrator: no window opens and the action is disabled again.
        dlg->miDBSichern->setEnabled(true);
        dlg->miDBSichern->trigger();
        EXPECT_FALSE(dlg->miDBSichern->isEnabled());
        // The information window had taken the activation, so the log-in dialog gets it back
        // before Escape.
        activate(f);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(login("ANNA", "", 1, 1), 2);
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Under the installation's user lock ("Config", "Benutzersperre" = 1) "Info..." refuses until a
// login name and its password are entered, and names the field to start with.
TEST_F(Anmeldung, UnderTheUserLockInfoWaitsForTheUsersPassword)
{
    AddLogin("ANNA", "PW1");
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Fibu.ini"));
    {
        // The inner block closes the file, which writes out its buffer, before anything reads the
        // setting.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Config]\r\nBenutzersperre=1\r\n");
    }
    DBSecurityFilter::SetProgIniName([ini] { return ini; });
    // The setting is global to the process; without the reset the lock would carry over into later
    // tests.
    const auto zurueck = qScopeGuard([] { DBSecurityFilter::SetProgIniName(nullptr); });
    int gezeigt = 0;
    ui.services.ExpectModal("fmAnmeldung", [this, &gezeigt](TFormBase* f) {
        activate(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        // An empty and a wrong password are refused alike. The message is queued anew in each
        // round, and Pending() at 0 shows that it came each time.
        for (const char* passwort : {"", "PW2"}) {
            SCOPED_TRACE(passwort);
            dlg->edPasswort->setText(QString::fromLatin1(passwort));
            ui.services.ExpectMessage("Bitte zuerst mit Benutzername und Passwort anmelden!", mrOk);
            dlg->nbInfo->click();
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(dlg->ActiveControl(), dlg->edAnmeldename);
        }
        // The right password is enough to open the information, though nobody has logged in yet;
        // the dialog is then cancelled and the result is still 2.
        dlg->edPasswort->setText(QStringLiteral("PW1"));
        ui.services.ExpectModal("fmSystemInfoD", [&gezeigt](TFormBase* info) {
            ++gezeigt;
            // It shrinks away before it closes.
            QTest::mouseClick(info->findChild<QPushButton*>(QStringLiteral("nbCancel")), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([info] { return info->ModalResult() == mrCancel; }, 5000));
        });
        dlg->nbInfo->click();
        activate(f);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(login("ANNA", "", 1, 1), 2);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A loaded plug-in that keeps a database of its own in each client's folder: the restore at the
// log-in, which would leave that database behind, waits until the plug-in has the client, after
// the log-in; no restore dialog opens.
class TPluginMitDatenbank : public TBasePlugin, public IPerMandantDBFiles {
public:
    // AddService announces the interface and QueryInterface hands it out; the class does both for
    // the same ID.
    explicit TPluginMitDatenbank(IPluginEnvironment* pe) : TBasePlugin(pe) { AddService(IID_IPerMandantDBFiles); }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        // With two base classes the interface has its own address inside the object, so the cast
        // must come before the pointer is given away. Other IDs are left to the base class.
        return AnswerInterface(static_cast<IPerMandantDBFiles*>(this), IID_IPerMandantDBFiles, iid, obj)
               || TBasePlugin::QueryInterface(iid, obj);
    }
    QString GetName() override { return QStringLiteral("Test.Protokoll"); }
    TGUID GetID() override { return TGUID("{5A0C31E2-7D44-4F1B-9C3E-2B6D8F9A0C11}"); }
    int GetFileCount() override { return 1; }
    // The index is ignored because GetFileCount() reports a single file.
    QString GetFileName(int) override { return QStringLiteral("Protokoll\\Log.dat"); }
};

TEST_F(Anmeldung, ARestoreAtTheLogInWaitsForTheLogInWhileAPluginKeepsADatabaseInTheClient)
{
    AddLogin("CHEF", "PW9", true);
    // The same steps run with the plug-in and then without it, so the different outcome can only
    // come from the plug-in. This order also shows that unregistering works, as the second round
    // would otherwise be refused too.
    for (const bool mitPlugin : {true, false}) {
        SCOPED_TRACE(mitPlugin);
        TIntf<TPluginMitDatenbank> plugin;
        if (mitPlugin)
            plugin = TBasePlugin::Construct<TPluginMitDatenbank>(GetPluginEnvironment());
        // Declared after plugin, so it runs while the pointer is still alive. The ID is read
        // before the reset, since afterwards there is no object to ask, and the module is
        // unregistered once this reference is gone.
        const auto weg = qScopeGuard([&] {
            if (!plugin)
                return;
            const TGUID id = plugin->GetID();
            plugin.reset();
            GetPluginEnvironment()->UnregisterModule(id);
        });
        bool restoreOffen = false;
        ui.services.ExpectModal("fmAnmeldung", [this, mitPlugin, &restoreOffen](TFormBase* f) {
            activate(f);
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            dlg->edPasswort->setFocus();
            dlg->edPasswort->clear();
            QTest::keyClicks(dlg->edPasswort, QStringLiteral("PW9"));
            dlg->edMandant->setFocus();
            dlg->edMandant->clear();
            QTest::keyClicks(dlg->edMandant, QStringLiteral("1"));
            QTest::keyClick(dlg->edMandant, Qt::Key_Tab);
            // With the administrator's password and a client entered the button is enabled in both
            // rounds, so the refusal comes from the click and not from a disabled button.
            ASSERT_TRUE(dlg->nbDBRuecksichern->isEnabled());
            if (mitPlugin) {
                ui.services.ExpectMessage("Eine Rücksicherung ist erst nach der Anmeldung möglich, da eine Plugin-Datenbank exisitiert.",
                                          mrOk);
            } else {
                ui.services.ExpectModal("fmDBRuecksichernD", [&restoreOffen](TFormBase* r) {
                    restoreOffen = true;
                    QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("nbCancel")), Qt::LeftButton);
                });
            }
            dlg->nbDBRuecksichern->click();
            EXPECT_EQ(ui.services.Pending(), 0);
            activate(f);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        EXPECT_EQ(login("CHEF", "", 1, 1), 2);
        // The restore window opened exactly when no plug-in was loaded.
        EXPECT_EQ(restoreOffen, !mitPlugin);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

} // namespace
