// The logged-in user's context over a real system and program-global database: log-in by
// assigning the user, the activity counter, the second log-in of the same user, the rights, one
// program user per system user, and the remembered client log-in.

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace DFibuKl;

namespace {

// Stands in for the conversion service with the base proxy and an empty third pass, so the
// databases can be opened without a converter of this test's own.
class FibuInfoNoConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

// Records what the log-in tells the user-activity service; otherRun says whether another run of
// the program user is really logged in.
class RecordingActivities : public IFibuInfoTaetigkeit {
public:
    // The critical section is logged into the same list as the log-in calls, so one comparison
    // also checks that "anmelden" falls between "critical+" and "critical-".
    void SetCritical(bool value) override { calls.push_back(value ? "critical+" : "critical-"); }
    bool BenutzerAngemeldet(bool global, bool ohneAutomation, const TPBenutzer&) override
    {
        // Only the combination of global and without automation gets the plain text; another
        // argument pair shows up as "(other)" in a comparison.
        calls.push_back(global && ohneAutomation ? "angemeldet?" : "angemeldet?(other)");
        return otherRun;
    }
    void BenutzerAnmelden(bool global) override { calls.push_back(global ? "anmelden" : "anmelden-mandant"); }
    void BenutzerAbmelden(bool global) override { calls.push_back(global ? "abmelden" : "abmelden-mandant"); }
    std::vector<std::string> calls;
    // Matters once the stored counter is negative: true leads to the question, false makes the
    // counter pass for one left by a crashed run.
    bool otherRun = false;
};

// Each test gets fresh databases in its own temporary folder. The service, the hooks and the
// recorder are program-wide state, so SetUp installs them and TearDown takes them away again.
class FibuInfoLogIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<FibuInfoNoConvert>();
        qktest::OeffneGlobaleDatenbanken(tmp.file(QStringLiteral("system")) + u'/', tmp.file(QStringLiteral("fibu")) + u'/');
        // Installed after the databases are open, so the list starts with what the test itself
        // does. The service keeps a pointer to a fixture member, which TearDown has to clear.
        SetBenutzerTaetigkeit(&activities);
        // Keeps each question and reads answerYes at the moment of asking, so a test can change
        // the answer between two log-ins.
        FibuInfoHooks().Bestaetigen = [this](const QString& text) {
            questions.push_back(text);
            return answerYes;
        };
    }
    void TearDown() override
    {
        // Comes first, so that a transaction still open after a refused log-in or a failed test
        // does not reach the finalisation.
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        // Cleared after the finalisation, so a report made during shutdown still finds a live
        // recorder; the member itself is destroyed only after TearDown.
        SetBenutzerTaetigkeit(nullptr);
        // Drops the lambda that captured this fixture, since the hooks outlive it.
        FibuInfoHooks() = {};
        DSystem::ConvertService.reset();
    }

    // A system user through its record class, so that its program user is made at once.
    static int32_t AddUser(const char* login, bool administrator, bool interactive = true)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.fAdministrator = administrator;
        s.fInteraktiv_Anmelden = interactive;
        // All users share one password, which the test of the log-in by name relies on.
        s.SetzePasswort(QStringLiteral("geheim"));
        s.GetPB()->Insert();
        return s.fID;
    }
    // Reads the row afresh by the system user's id instead of asking FibuInfo, so it shows what
    // the database holds. A negative value means logged in: a log-in turns 4 into -5, the log-out
    // turns -5 into 5.
    static int32_t StoredCounter(int32_t sbenutzerID)
    {
        TPBenutzer p;
        p.SetKeySBenutzerID(sbenutzerID);
        p.GetPB()->Get(5);
        return p.fAktivzaehler;
    }
    // Writes the row without going through FibuInfo, which is how the tests play another run or
    // workstation changing the counter.
    static void SetStoredCounter(int32_t sbenutzerID, int32_t value)
    {
        TPBenutzer p;
        p.SetKeySBenutzerID(sbenutzerID);
        p.GetPB()->Get(5);
        p.fAktivzaehler = value;
        p.GetPB()->Update();
    }
    static void LogIn(int32_t sbenutzerID)
    {
        TSBenutzer s;
        s.SetKeyID(sbenutzerID);
        s.GetPB()->Get(5);
        // The assignment is the whole log-in, with its rights checks, the question and the
        // counting. A refusal leaves here as an exception for the test to catch.
        FibuInfo->SSBenutzer(&s);
    }
    static void AddClient(int32_t code, const char* matchcode)
    {
        TMandant m;
        m.Init();
        m.fCode = code;
        m.SBezeichnung(QStringLiteral("Mandant"));
        m.SMatchcode(QString::fromLatin1(matchcode));
        m.GetPB()->Insert();
    }
    // With granted false this stores an explicit refusal. That differs from having no row at all,
    // which does not keep a user out.
    static void AddRight(int32_t sbenutzerID, int32_t code, bool granted)
    {
        TMandantenrecht r;
        r.Init();
        r.fSBenutzer_ID = sbenutzerID;
        r.fMandant_Code = code;
        r.fBerechtigt = granted;
        r.GetPB()->Insert();
    }
    static void SelectClient(int32_t code)
    {
        TMandant m;
        m.SetKeyCode(code);
        m.GetPB()->Get(5);
        FibuInfo->SMandant(&m);
    }

    qktest::TempFolder tmp;
    RecordingActivities activities;
    std::vector<QString> questions;
    bool answerYes = false;
};

} // namespace

TEST_F(FibuInfoLogIn, TheProgramGlobalOpenMakesTheContextAndItsCloseLogsOut)
{
    ASSERT_NE(FibuInfo, nullptr);
    // The built-in user is present from the start but does not count as logged in, so the context
    // has a user record before any log-in.
    EXPECT_EQ(FibuInfo->SBenutzer()->TBaseSBenutzer::LAnmeldename(), QStringLiteral("SYSTEM"));
    EXPECT_FALSE(FibuInfo->Angemeldet());
    const int32_t clerk = AddUser("CLERK", false);
    LogIn(clerk);
    // A new program user starts at 0, so the first log-in stores -(0 + 1) = -1.
    EXPECT_EQ(StoredCounter(clerk), -1);
    DFibu::CloseDB();
    EXPECT_EQ(FibuInfo, nullptr);
    // The counter can be read again only after reopening, as the close took the program-global
    // database and the context away.
    DFibu::OpenDB(tmp.file(QStringLiteral("fibu")) + u'/');
    EXPECT_EQ(StoredCounter(clerk), 1) << "the close logged the user out";
    EXPECT_EQ(activities.calls.back(), "abmelden");
}

TEST_F(FibuInfoLogIn, LogInCountsTellsTheServiceAndSetsTheInstallationsUser)
{
    std::vector<std::pair<int32_t, bool>> profiles;
    // Set after the fixture's own log-in state is in place, so the list begins with the
    // administrator's log-in below.
    FibuInfoHooks().ProfilBenutzer = [&](int32_t id, bool admin) { profiles.emplace_back(id, admin); };
    const int32_t admin = AddUser("CHEF", true);
    SetStoredCounter(admin, 4);
    LogIn(admin);
    EXPECT_TRUE(FibuInfo->Angemeldet());
    // The log-in raises the magnitude and sets the sign: 4 becomes -(4 + 1) = -5. The context's
    // own copy must agree, because the log-out depends on it.
    EXPECT_EQ(StoredCounter(admin), -5);
    EXPECT_EQ(int32_t(FibuInfo->PBenutzer()->fAktivzaehler), -5);
    ASSERT_NE(systemInfo->Benutzer(), nullptr);
    EXPECT_EQ(int32_t(systemInfo->Benutzer()->fID), admin);
    EXPECT_EQ(activities.calls, (std::vector<std::string> {"critical+", "anmelden", "critical-"}));
    EXPECT_EQ(profiles, (std::vector<std::pair<int32_t, bool>> {{admin, true}}));

    FibuInfo->Abmelden();
    // The log-out only flips the sign; the count of 5 stays as the base for the next log-in.
    EXPECT_EQ(StoredCounter(admin), 5);
    // The installation keeps a user object after the log-out, but one with id 0, so callers have
    // to look at the id and not only at the pointer.
    EXPECT_EQ(int32_t(systemInfo->Benutzer()->fID), 0);
    EXPECT_EQ(profiles.back(), std::make_pair(int32_t(0), false));
    EXPECT_EQ(activities.calls.back(), "abmelden");
}

TEST_F(FibuInfoLogIn, TheSameUserWithTheSameCounterIsNotLoggedInAgain)
{
    const int32_t clerk = AddUser("CLERK", false);
    LogIn(clerk);
    activities.calls.clear();
    TPBenutzer same;
    // The copy carries the same user and the same counter, -1, and is therefore taken for the
    // log-in already in force. A repeated log-in would store -2 and call the service again.
    same.Assign(FibuInfo->PBenutzer());
    FibuInfo->SPBenutzer(&same);
    EXPECT_TRUE(activities.calls.empty());
    EXPECT_EQ(StoredCounter(clerk), -1);
}

TEST_F(FibuInfoLogIn, ASecondLogInOfAnActiveUserAsksAndNoLeavesTheFirstRunsCounter)
{
    const int32_t clerk = AddUser("CLERK", false);
    SetStoredCounter(clerk, -3); // the first run of this user is still logged in
    activities.otherRun = true;
    answerYes = false;
    // The question needs both conditions: the negative stored counter and a service that confirms
    // another live run.
    EXPECT_THROW(LogIn(clerk), EAbortWithTransaction);
    ASSERT_EQ(questions.size(), size_t(1));
    EXPECT_EQ(questions[0], QStringLiteral("Benutzer 'CLERK' ist bereits aktiv!\r\nTrotzdem anmelden?"));
    // The refused attempt must not touch -3, since the first run still needs to find its own
    // counter when it logs out.
    EXPECT_EQ(StoredCounter(clerk), -3);
    EXPECT_EQ(activities.calls.back(), "critical-") << "the critical section is left on the refusal";

    answerYes = true;
    LogIn(clerk);
    // After a yes the magnitude grows and the sign stays: -3 becomes -4.
    EXPECT_EQ(StoredCounter(clerk), -4);

    // Without a dialog the answer is no, without asking.
    FibuInfo->Abmelden();
    // The log-out made the counter positive, so it is set negative again to look like an active
    // run.
    SetStoredCounter(clerk, -4);
    questions.clear();
    // otherRun and answerYes are both still true here, so only this switch can cause the refusal.
    FibuInfo->SetnoGUISBenutzer(true);
    EXPECT_THROW(LogIn(clerk), EAbortWithTransaction);
    EXPECT_TRUE(questions.empty());
}

TEST_F(FibuInfoLogIn, ACounterLeftByACrashedRunDoesNotAsk)
{
    const int32_t clerk = AddUser("CLERK", false);
    SetStoredCounter(clerk, -3);
    activities.otherRun = false; // the service finds no live log-in activity
    // A negative counter alone is no proof of a live run. Without confirmation by the service the
    // log-in goes on silently and counts from -3 to -4.
    LogIn(clerk);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(StoredCounter(clerk), -4);
}

TEST_F(FibuInfoLogIn, LogOutAfterAnotherWorkstationLoggedInLeavesItsCounter)
{
    const int32_t clerk = AddUser("CLERK", false);
    LogIn(clerk);
    // This context logged in with -1, and the stored -2 no longer matches it. Flipping it to 2
    // would make the other workstation's user look logged out.
    SetStoredCounter(clerk, -2); // the same user logged in elsewhere meanwhile
    FibuInfo->Abmelden();
    EXPECT_EQ(StoredCounter(clerk), -2);
}

TEST_F(FibuInfoLogIn, AUserWithoutInteractiveLogInIsRefusedUnlessLoggedInAutomatically)
{
    const int32_t robot = AddUser("ROBOT", false, false);
    try {
        LogIn(robot);
        FAIL() << "no refusal";
    } catch (const ERightViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Benutzer 'ROBOT' ist nicht zur interaktiven Anmeldung berechtigt!"));
    }
    // The right is checked before anything is counted, so the refusal leaves the counter at 0.
    EXPECT_EQ(StoredCounter(robot), 0);
    // Lets the second attempt start without the program user of the refused one.
    FibuInfo->SPBenutzer(nullptr);

    FibuInfo->SetimmerAnmelden(true);
    LogIn(robot);
    EXPECT_EQ(StoredCounter(robot), 0) << "an automatic log-in is not counted";
    FibuInfo->Abmelden();
    EXPECT_EQ(StoredCounter(robot), 0);
}

TEST_F(FibuInfoLogIn, ClientRightsDecideForNonAdministratorsOnly)
{
    const int32_t clerk = AddUser("CLERK", false);
    const int32_t admin = AddUser("CHEF", true);
    AddClient(3, "DREI");
    AddClient(4, "VIER");
    // Both users get the same refusal for client 3, so the administrator flag alone explains their
    // different results.
    AddRight(clerk, 3, false);
    AddRight(admin, 3, false);
    struct Case {
        int32_t user;
        int32_t client;
        bool refused;
    };
    for (const Case& c : {Case {clerk, 3, true}, Case {clerk, 4, false}, Case {admin, 3, false}}) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << " client " << c.client);
        // Logs the previous case's user out first, so that the client is selected without him and
        // the rights are decided in LogIn.
        FibuInfo->Abmelden();
        SelectClient(c.client);
        if (!c.refused) {
            // The clerk has no row for client 4 and gets in: a missing right allows, only a stored
            // refusal blocks.
            EXPECT_NO_THROW(LogIn(c.user));
            continue;
        }
        try {
            LogIn(c.user);
            ADD_FAILURE() << "no refusal";
        } catch (const ERightViolation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Benutzer 'CLERK' ist nicht berechtigt auf Mandant '3 DREI' zuzugreifen!"));
        }
    }
}

TEST_F(FibuInfoLogIn, EverySystemUserHasOneProgramUser)
{
    const int32_t first = AddUser("ERSTER", false);
    EXPECT_EQ(StoredCounter(first), 0) << "made at once with the system user";

    // Users made while the program-global database was closed get theirs at the next open.
    DFibu::CloseDB();
    // The system database stays open here, so system users can still be inserted although there is
    // no place for their program users yet.
    std::vector<int32_t> later;
    for (const char* name : {"ZWEITER", "DRITTER"})
        later.push_back(AddUser(name, false));
    DFibu::OpenDB(tmp.file(QStringLiteral("fibu")) + u'/');
    for (int32_t id : later)
        EXPECT_EQ(StoredCounter(id), 0);
}

TEST_F(FibuInfoLogIn, LogInByNameChecksThePasswordAndTheDeletedMark)
{
    const int32_t clerk = AddUser("CLERK", false);
    // A wrong password gives false, not an exception, and leaves nobody logged in. The name is
    // found regardless of case, as the successful call below shows.
    EXPECT_FALSE(FibuInfo->Anmelden(QStringLiteral("clerk"), QStringLiteral("falsch")));
    EXPECT_FALSE(FibuInfo->Angemeldet());
    EXPECT_FALSE(FibuInfo->Anmelden(QStringLiteral("NIEMAND"), QStringLiteral("geheim")));
    EXPECT_TRUE(FibuInfo->Anmelden(QStringLiteral("clerk"), QStringLiteral("geheim")));
    EXPECT_EQ(int32_t(FibuInfo->SBenutzer()->fID), clerk);
    EXPECT_EQ(StoredCounter(clerk), -1);

    // The built-in user needs the installation's password; without one it never logs in.
    EXPECT_FALSE(FibuInfo->Anmelden(QStringLiteral("SYSTEM"), QString()));
    // The failed attempt does not log out the user who was there before.
    EXPECT_EQ(int32_t(FibuInfo->SBenutzer()->fID), clerk);
}

TEST(FibuInfoMandantLoginKey, ComparesUserClientAndPasswordApart)
{
    struct Case {
        TMandantLoginKey a, b;
        bool equal;
    };
    // The parts are compared one by one, the password regardless of case. Joined texts would
    // wrongly match in the second row ("AB" + "1" + "2x" and "AB" + "12" + "x") and in the third
    // ("A" + "11" and "A1" + "1"). A default-made key equals another default-made one, but not a
    // key filled with empty values.
    const Case cases[] = {
        {{QStringLiteral("AB"), 12, QStringLiteral("x")}, {QStringLiteral("AB"), 12, QStringLiteral("X")}, true},
        {{QStringLiteral("AB"), 1, QStringLiteral("2x")}, {QStringLiteral("AB"), 12, QStringLiteral("x")}, false},
        {{QStringLiteral("A"), 11, QStringLiteral("x")}, {QStringLiteral("A1"), 1, QStringLiteral("x")}, false},
        {{QStringLiteral("AB"), 12, QString()}, {QStringLiteral("AB"), 12, QStringLiteral("x")}, false},
        {{}, {QString(), 0, QString()}, false},
        {{}, {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_TRUE(MandantPasswortPasst(QStringLiteral("Geheim"), QStringLiteral("GEHEIM")));
    // Only case is ignored; a trailing space still makes a different password.
    EXPECT_FALSE(MandantPasswortPasst(QStringLiteral("Geheim "), QStringLiteral("GEHEIM")));
}

TEST(FibuInfoMandantLoginKey, TheClientPasswordIsAskedOncePerUserClientAndPassword)
{
    // Starts as the default-made key, which equals no filled one, so the first step is bound to
    // ask.
    TMandantLoginKey last;
    int asked = 0;
    bool answer = true;
    auto ask = [&](const QString& stored) {
        ++asked;
        EXPECT_EQ(stored, QStringLiteral("Geheim"));
        return answer;
    };
    struct Step {
        const char* user;
        int32_t client;
        const char* password;
        bool administrator;
        bool noErrMsg;
        int askedAfter;
    };
    // The steps share one remembered key, so their order matters. The last step asks nothing only
    // because the unattended one before it was remembered.
    const Step steps[] = {
        {"CLERK", 1, "Geheim", false, false, 1}, // first open: asked
        {"CLERK", 1, "Geheim", false, false, 1}, // same log-in: not again
        {"CLERK", 11, "Geheim", false, false, 2}, // other client
        {"CLERK1", 1, "Geheim", false, false, 3}, // other user (a joined text would equal "CLERK" + "11")
        {"CHEF", 1, "Geheim", true, false, 3},    // administrators are not asked
        {"CLERK", 2, "", false, false, 3},        // no password
        {"CLERK", 3, "Geheim", false, true, 3},   // unattended run
        {"CLERK", 3, "Geheim", false, false, 3},  // ... whose log-in became the last one
    };
    for (const Step& s : steps) {
        MandantPasswortSchritt(last, QString::fromLatin1(s.user), s.client, QString::fromLatin1(s.password), s.administrator,
                               s.noErrMsg, ask);
        EXPECT_EQ(asked, s.askedAfter) << s.user << " " << s.client;
    }
    answer = false;
    try {
        // Client 4 has not been used above, so the question is asked, and its answer false ends in
        // the exception.
        MandantPasswortSchritt(last, QStringLiteral("CLERK"), 4, QStringLiteral("Geheim"), false, false, ask);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Mandantenpasswort falsch!"));
    }
    // Uses yet another client, so the result does not depend on whether the refused key of client
    // 4 was remembered.
    EXPECT_THROW(MandantPasswortSchritt(last, QStringLiteral("CLERK"), 5, QStringLiteral("Geheim"), false, false, {}), Exception)
        << "nobody to ask: refused";
}

TEST_F(FibuInfoLogIn, TheAccountingRightIsReadAfreshFromTheSystemUser)
{
    EXPECT_FALSE(FibuInfo->IstFibuBenutzer()) << "the built-in user is no accounting user";
    AddUser("CHEF", true); // an installation keeps an administrator
    const int32_t clerk = AddUser("CLERK", false);
    LogIn(clerk);
    EXPECT_FALSE(FibuInfo->IstFibuBenutzer());
    // The right is changed through a separate record and without a new log-in, so a true answer
    // afterwards shows that the stored row is consulted and not the copy from the log-in.
    TSBenutzer s;
    s.SetKeyID(clerk);
    s.GetPB()->Get(5);
    s.fFibu = true;
    s.GetPB()->Update();
    EXPECT_TRUE(FibuInfo->IstFibuBenutzer());
    FibuInfo->Abmelden();
    // After the log-out the context is back at the built-in user, who lacks the right.
    EXPECT_FALSE(FibuInfo->IstFibuBenutzer());
}
