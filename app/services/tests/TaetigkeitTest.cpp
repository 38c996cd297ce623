// User activities, logons and locks on real program-wide and client databases. The tests of
// TaetigkeitMehrprozess start this test program again as a second workstation (the tests of
// TaetigkeitPlatz, which do nothing unless the parent's environment names the folder) and talk to
// it through its standard input and output; a killed workstation leaves its records behind.

#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DDatabaseUnit.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"

#include "base/forms/UiServices.h"
#include "base/records/MkDBAPIW.h"
#include "base/schema/DBInfo.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "platform/SettingsStore.h"
#include "tests/MandantTestDb.h"
#include "app/services/tests/ZweiterPlatz.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <string>

using DFibuKl::TPBenutzer;

namespace {

// ---------------------------------------------------------------- shared set-up

int32_t ttBenutzerAnlegen(const QString& anmeldename, const QString& name, bool imMandant)
{
    // The program user goes in first because the client's user record refers to it through fID.
    // The id returned is what the tests later use as the owner of activities.
    TSBenutzer s;
    s.Init();
    s.SAnmeldename(anmeldename);
    s.SName(name);
    s.fInteraktiv_Anmelden = true;
    s.SetzePasswort(QStringLiteral("geheim"));
    s.GetPB()->Insert();
    // A client record is written just on request and only while a client database is open. A user
    // made with false exists program-wide alone, which is the case of a logon by somebody the
    // client does not know.
    if (imMandant && dbMandant) {
        TBaseMBenutzer m;
        m.Init();
        m.fSBenutzer_ID = s.fID;
        m.GetPB()->SetStatusFilter({5});
        m.GetPB()->Insert();
    }
    return s.fID;
}

// Walks the whole user table and compares logon names, leaving the loop at the first status other
// than 0. An unknown name gives 0, and the command loop of the second workstation turns that 0
// into a lock without owner.
int32_t ttBenutzerID(const QString& anmeldename)
{
    TSBenutzer s;
    s.GetPB()->SetStatusFilter({9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.LAnmeldename() == anmeldename)
            return s.fID;
    return 0;
}

// Loads the full user record and hands it to the user context. Handing it over is the log-in
// itself and already writes the program-wide logon, so the setting below has to be made before it.
void ttAnmelden(int32_t sbenutzerId)
{
    TSBenutzer s;
    s.SetKeyID(sbenutzerId);
    s.GetPB()->Get(5);
    // Another workstation of the same user is no question here.
    FibuInfo->SetimmerAnmelden(true);
    FibuInfo->SSBenutzer(&s);
}

// A program user known by its id alone, as the activities need it.
struct TtBenutzer : TPBenutzer {
    explicit TtBenutzer(int32_t sbenutzerId) { fSBenutzer_ID = sbenutzerId; }
};

// The manager's critical section depends on a record in the form table: while there is none,
// entering it holds nothing. Tests about exclusion therefore call this before they enter the
// section.
void ttFormularAnlegen()
{
    DFibuKl::TFormular f;
    f.Init();
    f.GetPB()->Insert();
}

// Every record of one activity table, as kind / owner / object / text / process.
struct TtSatz {
    // The kind as it reads back, which in the program-wide table can differ from the kind that was
    // written.
    TTaetigkeit art;
    int32_t besitzer, objekt;
    QString text;
    // Compared with GlbProcessUID to tell a record of this process from one left by another
    // workstation.
    int32_t prozess;
};
// Reads the table through a record object of its own instead of asking the manager, so that a test
// can hold what is stored against what the manager believes it holds. No order is promised to the
// callers; they use front() only after making sure that there is exactly one record.
std::vector<TtSatz> ttSaetze(bool global)
{
    std::vector<TtSatz> s;
    TTaetigkeitRecPtr r = CreateTaetigkeitRec(global);
    r->GetPB()->SetStatusFilter({9});
    for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
        s.push_back({r->LTaetigkeit_Nr(), r->LBenutzer_ID(), r->LAny_ID(), r->LAny_Text(), r->LProcessUID()});
    return s;
}

void ttMkInject(int16_t op, int16_t status, int32_t count)
{
    // A failed assertion in a helper returns from the helper alone and the calling test runs on.
    // Here it at least keeps a null function pointer from being called.
    ASSERT_TRUE(BindToLibrary());
    using Fn = void (*)(int16_t, int16_t, int32_t);
    auto fn = reinterpret_cast<Fn>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(fn, nullptr);
    // Makes the next count engine calls of operation op answer with status. The tests finish with
    // op -1 and count 0, so that no refusal left over reaches the calls that check the result.
    fn(op, status, count);
}

// The databases of one workstation: system, program-wide and client database below one folder.
class TtDatenbanken {
public:
    // What is made here belongs to fDb and is closed by it. fGeoeffnet stays false, so the
    // destructor below does not close these databases a second time.
    void Erzeugen(const QString& ordner) { fDb.Open(ordner, true); }
    // Opens what another process made, as a second workstation does.
    void Oeffnen(const QString& ordner)
    {
        // The order matters: settings folder and data model units come first, then the conversion
        // service that opening may ask for, then the databases from the system down to the client.
        TSettingsStore::SetFolder(ordner + QStringLiteral("/settings"));
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<qktest::NoDatabaseConversion>();
        DSystem::OpenDB(ordner + QStringLiteral("/system/"));
        DFibu::OpenDB(ordner + QStringLiteral("/fibu/"));
        qktest::MandantTestDb::Oeffne(ordner + QStringLiteral("/mandant/"));
        fGeoeffnet = true;
    }
    ~TtDatenbanken()
    {
        // The manager goes before the databases, as it holds records in them. In the fixture
        // TearDown has already released it, so this call must also work when there is no manager
        // left.
        TaetigkeitsMgrFreigeben();
        if (fGeoeffnet) {
            // Takes down what Oeffnen built in the reverse order: open transaction, client
            // database, data model units, conversion service. The pointer is cleared because
            // dbMandant is global and is tested for null elsewhere.
            AbortAnyTransaction();
            delete dbMandant;
            dbMandant = nullptr;
            FinalizeDataModelUnits();
            DSystem::ConvertService.reset();
        }
    }

private:
    qktest::MandantGlobalTestDb fDb;
    bool fGeoeffnet = false;
};

class TaetigkeitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qktest::MandantTestDb::Vorlage();
        db.Erzeugen(tmp.path());
        // Waiting is replaced by writing down the milliseconds. A test with five refusals thus
        // ends at once and can still check that five pauses of 1000 were asked for.
        TTaetigkeitsMgr::Pause() = [this](int ms) { pausen.push_back(ms); };
        // The function reads the member when it is called, so a test can set automation after
        // SetUp and the next logon sees the new value.
        TaetigkeitsMgrInstallieren([this] { return automation; });
        ben1 = ttBenutzerAnlegen(QStringLiteral("BEN1"), QStringLiteral("Erste Benutzerin"), true);
        ben2 = ttBenutzerAnlegen(QStringLiteral("BEN2"), QStringLiteral("Zweiter Benutzer"), true);
    }
    void TearDown() override
    {
        // Released while the databases are still open, since db is destroyed only with the fixture
        // itself.
        TaetigkeitsMgrFreigeben();
        // The recording function holds a pointer to this fixture and Pause() outlives it, so a
        // real sleep has to be put back before the fixture goes.
        TTaetigkeitsMgr::Pause() = [](int ms) { QThread::msleep(ulong(ms)); };
    }
    TTaetigkeitsMgr& mgr() { return GlbTaetigkeitsMgr(); }

    // Members are destroyed from the last to the first: db closes its databases before tmp, whose
    // folder they lie in, is destroyed.
    qktest::TempFolder tmp;
    TtDatenbanken db;
    std::vector<int> pausen;
    bool automation = false;
    int32_t ben1 = 0, ben2 = 0;
};

// ---------------------------------------------------------------- one process

TEST(TaetigkeitProzess, TheProcessIdentifierMixesTheStartTimeWithTheProcessId)
{
    // Only the low 32 bits of the scaled time are kept: 0x417 drops out and 0xBFE1B880 stays.
    // Combined by exclusive or with process id 0x1234 this gives 0xBFE1AAB4. A start time of 0
    // leaves the bare process id, here 4242.
    struct Fall {
        double tage;
        int64_t pid;
        int32_t erwartet;
    };
    // 45000.5 days * 10^8 = 4500050000000 = 0x417_BFE1_B880; -0.25 days rounds to -25000000.
    const Fall faelle[] = {
        {45000.5, 0, int32_t(0xBFE1B880u)},
        {45000.5, 0x1234, int32_t(0xBFE1B880u ^ 0x1234u)},
        {-0.25, 7, int32_t(-25000000) ^ 7},
        {0.0, 4242, 4242},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TaetigkeitProcessUID(TDateTime(f.tage), f.pid), f.erwartet) << f.tage << " " << f.pid;
}

TEST_F(TaetigkeitFixture, TheManagerSetsTheProcessIdentifierAndIsTheDataModelsService)
{
    EXPECT_NE(GlbProcessUID, -1);
    EXPECT_EQ(BenutzerTaetigkeit.get(), static_cast<IBenutzerTaetigkeitService*>(&mgr()));
    EXPECT_EQ(DFibuKl::BenutzerTaetigkeit(), static_cast<IFibuInfoTaetigkeit*>(&mgr()));
    // Releasing must also take back both service registrations and the voucher lock hook. One left
    // behind would lead the data model to a manager that no longer exists.
    TaetigkeitsMgrFreigeben();
    EXPECT_EQ(BenutzerTaetigkeit, nullptr);
    EXPECT_EQ(DFibuKl::BenutzerTaetigkeit(), nullptr);
    EXPECT_FALSE(bool(JournalBelegSperre));
}

TEST_F(TaetigkeitFixture, TheProgramTableKeepsOnlyLogonsAndTasks)
{
    struct Fall {
        TTaetigkeit geschrieben, gelesen;
    };
    // The client table returns each of these kinds unchanged. The program-wide table keeps
    // taActiveUser and turns the others into taAfterTransaction, so taZahlung written there reads
    // back as taAfterTransaction.
    const Fall faelle[] = {{taActiveUser, taActiveUser}, {taAfterTransaction, taAfterTransaction},
                           {taAfaEingabe, taAfterTransaction}, {taZahlung, taAfterTransaction},
                           {taQuestion, taAfterTransaction}};
    for (const Fall& f : faelle) {
        for (bool global : {false, true}) {
            TTaetigkeitRecPtr r = CreateTaetigkeitRec(global);
            r->STaetigkeit_Nr(f.geschrieben);
            r->SAny_ID(int32_t(f.geschrieben) + 100);
            // The three trailing blanks are there on purpose: the text must read back without
            // them, from either table.
            r->SAny_Text(QStringLiteral("Art %1   ").arg(int(f.geschrieben)));
            r->GetPB()->Insert();
            ASSERT_EQ(r->GetPB()->status(), 0);
            // A second record object fetches the entry by its id, so the values compared come from
            // the table and not from the buffers of the object that wrote them.
            TTaetigkeitRecPtr l = CreateTaetigkeitRec(global);
            l->SetKeyID(r->LID());
            l->GetPB()->Get(5);
            EXPECT_EQ(l->LTaetigkeit_Nr(), global ? f.gelesen : f.geschrieben) << int(f.geschrieben) << global;
            EXPECT_EQ(l->LAny_Text(), QStringLiteral("Art %1").arg(int(f.geschrieben)));
        }
    }
}

TEST_F(TaetigkeitFixture, LockingTwiceInOneProcessWritesOnceAndReleasingRemovesTheRecord)
{
    TtBenutzer b1(ben1);
    mgr().StdSperren(false, taZahlung, &b1, 42, QStringLiteral("Zahllauf"));
    mgr().StdSperren(false, taZahlung, &b1, 42, QStringLiteral("Zahllauf"));
    ASSERT_EQ(ttSaetze(false).size(), 1u);
    const TtSatz s = ttSaetze(false).front();
    EXPECT_EQ(s.art, taZahlung);
    EXPECT_EQ(s.besitzer, ben1);
    EXPECT_EQ(s.objekt, 42);
    EXPECT_EQ(s.text, QStringLiteral("Zahllauf"));
    EXPECT_EQ(s.prozess, GlbProcessUID);
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 1);
    // Its own lock does not stop this process unless asked to count it.
    QString text;
    // The test call returns true when nothing stands in the way. When it returns false, the sixth
    // argument has received the text of the lock that was found, as the next two lines show.
    EXPECT_TRUE(mgr().StdPruefenNoExc(false, taZahlung, &b1, 42, QString(), text, false));
    EXPECT_FALSE(mgr().StdPruefenNoExc(false, taZahlung, &b1, 42, QString(), text, true));
    EXPECT_EQ(text, QStringLiteral("Zahllauf"));
    mgr().StdEntsperren(false, taZahlung, &b1, 42);
    EXPECT_TRUE(ttSaetze(false).empty());
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 0);
    // Releasing what is not held changes nothing.
    EXPECT_NO_THROW(mgr().StdEntsperren(false, taZahlung, &b1, 42));
}

TEST_F(TaetigkeitFixture, AProgramWideLockOfAnyKindIsFoundAgainInItsStoredKind)
{
    TtBenutzer b1(ben1);
    const TTaetigkeit arten[] = {taZahlung, taActiveUser, taAfterTransaction, taAfaEingabe};
    int32_t objekt = 0;
    for (TTaetigkeit art : arten) {
        // Each kind gets an object number of its own. Three of the four are stored as
        // taAfterTransaction, so with the same number they would have the same key in the table
        // and count as one lock.
        ++objekt;
        mgr().StdSperren(true, art, &b1, objekt, QStringLiteral("global"));
        // The repeated lock must be recognised although the stored kind differs from the kind
        // asked for. The count of four records after the loop shows that no repeat wrote a second
        // one.
        EXPECT_NO_THROW(mgr().StdSperren(true, art, &b1, objekt, QStringLiteral("global"))) << int(art);
        QString text;
        EXPECT_FALSE(mgr().StdPruefenNoExc(true, art, &b1, objekt, QString(), text, true)) << int(art);
        EXPECT_EQ(text, QStringLiteral("global"));
    }
    EXPECT_EQ(ttSaetze(true).size(), std::size(arten));
    objekt = 0;
    for (TTaetigkeit art : arten)
        mgr().StdEntsperren(true, art, &b1, ++objekt);
    EXPECT_TRUE(ttSaetze(true).empty());
}

TEST_F(TaetigkeitFixture, ReleasingAllObjectsLeavesOtherUsersAndKindsAlone)
{
    TtBenutzer b1(ben1), b2(ben2);
    struct Sperre {
        TTaetigkeit art;
        TPBenutzer* besitzer;
        int32_t objekt;
        bool bleibt;
    };
    // Object 4 doubles as the mark for the program-wide table. Of the seven locks the three of
    // BEN1 for taMahnung in the client table go, including the negative object -3. Three stay in
    // the client table, for another user, no owner and another kind, and one stays program-wide.
    const Sperre sperren[] = {{taMahnung, &b1, 1, false}, {taMahnung, &b1, 2, false}, {taMahnung, &b1, -3, false},
                              {taMahnung, &b2, 1, true},  {taMahnung, nullptr, 1, true}, {taBilanz, &b1, 1, true},
                              {taMahnung, &b1, 4, true}};
    for (const Sperre& s : sperren)
        mgr().StdSperren(s.objekt == 4, s.art, s.besitzer, s.objekt, QStringLiteral("x"));
    mgr().StdEntsperren(false, taMahnung, &b1, TTaetigkeitsMgr::AlleObjekte);
    for (const Sperre& s : sperren) {
        const bool global = s.objekt == 4;
        // Held entries are looked up by the owner's id, and 0 stands for a lock without owner.
        EXPECT_EQ(mgr().GehaltenerRec(global, s.art, s.besitzer ? s.besitzer->fSBenutzer_ID : 0, s.objekt) != nullptr,
                  s.bleibt)
            << int(s.art) << " " << s.objekt;
    }
    EXPECT_EQ(ttSaetze(false).size(), 3u);
    EXPECT_EQ(ttSaetze(true).size(), 1u);
}

TEST_F(TaetigkeitFixture, ClearingForgetsTheEntriesAndLeavesTheRecords)
{
    TtBenutzer b1(ben1);
    mgr().StdSperren(false, taKennzahlen, &b1, 1, QStringLiteral("lokal"));
    mgr().StdSperren(true, taActiveUser, &b1, 1, QStringLiteral("global"));
    // The argument names the table, so only the client entries are forgotten and the program-wide
    // one is still counted. The records are not touched, which leaves them in the table without an
    // entry that could release them.
    mgr().Clear(false);
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 0);
    EXPECT_EQ(mgr().GehalteneAnzahl(true), 1);
    ASSERT_EQ(ttSaetze(false).size(), 1u);
    EXPECT_EQ(ttSaetze(false).front().text, QStringLiteral("lokal"));
    // Releasing a forgotten entry leaves its record alone.
    mgr().StdEntsperren(false, taKennzahlen, &b1, 1);
    EXPECT_EQ(ttSaetze(false).size(), 1u);
}

TEST_F(TaetigkeitFixture, TheLockKeyWritesEightDigitsAndTheSignOfNegativeObjects)
{
    TtBenutzer b1(ben1);
    // Owner and kind are the same and only the sign differs. If the key lost the sign, the second
    // call would pass for a repeat of the first and both lookups would return one record, hence
    // the comparison of the ids at the end.
    mgr().StdSperren(false, taKoart, &b1, -7, QString());
    mgr().StdSperren(false, taKoart, &b1, 7, QString());
    EXPECT_NE(mgr().GehaltenerRec(false, taKoart, ben1, -7), nullptr);
    EXPECT_NE(mgr().GehaltenerRec(false, taKoart, ben1, 7), nullptr);
    EXPECT_NE(mgr().GehaltenerRec(false, taKoart, ben1, -7)->LID(), mgr().GehaltenerRec(false, taKoart, ben1, 7)->LID());
}

TEST_F(TaetigkeitFixture, TheDatabaseLockTakenAloneCountsAgainstItsOwnProcessToo)
{
    ttAnmelden(ben1);
    mgr().BenutzerAnmelden(false);
    EXPECT_NO_THROW(mgr().DBSperrePruefen());
    // This process's own client logon does not prevent the lock. The second attempt does fail,
    // unlike a repeated StdSperren, and its message carries the text of the lock in force and not
    // the text of the attempt.
    mgr().DBSperren(QStringLiteral("Neues Wirtschaftsjahr"));
    try {
        mgr().DBSperren(QStringLiteral("noch einmal"));
        ADD_FAILURE() << "a second database lock was taken";
    } catch (const EBenutzerTaetigkeitException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datenbank ist gesperrt!\r\nNeues Wirtschaftsjahr"));
    }
    mgr().DBEntSperren();
    EXPECT_NO_THROW(mgr().DBSperrePruefen());
    EXPECT_NO_THROW(mgr().DBSperren(QStringLiteral("wieder")));
    mgr().DBEntSperren();
}

TEST_F(TaetigkeitFixture, ALogonOfAUserUnknownToTheClientKeepsItsOwnerAndIsNoDatabaseLock)
{
    // The last argument leaves this user without a record in the client's user table.
    const int32_t fremd = ttBenutzerAnlegen(QStringLiteral("FREMD"), QStringLiteral("Nicht im Mandanten"), false);
    ttAnmelden(fremd);
    mgr().BenutzerAnmelden(false);
    ASSERT_EQ(ttSaetze(false).size(), 1u);
    // The logon must keep the program user's id as its owner even though the client has no such
    // user. Were the owner lost, the record could be taken for a lock on the whole database, which
    // the check at the end rules out.
    EXPECT_EQ(ttSaetze(false).front().besitzer, fremd);
    EXPECT_EQ(ttSaetze(false).front().objekt, 1);
    EXPECT_NO_THROW(mgr().DBSperrePruefen());
}

TEST_F(TaetigkeitFixture, LogonsAreNumberedAndTellTheirOrigin)
{
    ttAnmelden(ben1);
    const QString rechner = QSysInfo::machineHostName();
    // The log-in of the user context opened the program-wide logon.
    ASSERT_EQ(ttSaetze(true).size(), 1u);
    EXPECT_EQ(ttSaetze(true).front().text, QStringLiteral("INT:") + rechner);
    EXPECT_EQ(ttSaetze(true).front().art, taActiveUser);
    // The second logon to the client neither adds a record nor raises the number, which stays at
    // 1.
    mgr().BenutzerAnmelden(false);
    mgr().BenutzerAnmelden(false);
    ASSERT_EQ(ttSaetze(false).size(), 1u);
    EXPECT_EQ(ttSaetze(false).front().objekt, 1);
    TtBenutzer b1(ben1);
    EXPECT_TRUE(mgr().BenutzerAngemeldet(false, true, &b1));
    // The stored text begins with INT:, yet the description shows AKT: for a logon that belongs to
    // the asking process.
    EXPECT_EQ(mgr().BenutzerDetailedInfo(false, &b1), QStringLiteral("AKT:") + rechner);
    // The count covers the logons of other workstations; this process's own logon is not in it.
    EXPECT_EQ(mgr().GetLockedMandantUserCount(), 0);
    mgr().BenutzerAbmelden(false);
    EXPECT_TRUE(ttSaetze(false).empty());
    EXPECT_FALSE(mgr().BenutzerAngemeldet(false, false, &b1));
    // Logging off from the client left the program-wide logon in place. It goes only when the user
    // context logs off.
    FibuInfo->Abmelden();
    EXPECT_TRUE(ttSaetze(true).empty());
}

TEST_F(TaetigkeitFixture, AnAutomationLogonDoesNotCountWhenAutomationIsIgnored)
{
    // Set before the log-in, because the origin is written into the logon's text at that moment:
    // COM: here in place of INT:.
    automation = true;
    ttAnmelden(ben1);
    TtBenutzer b1(ben1);
    ASSERT_EQ(ttSaetze(true).size(), 1u);
    EXPECT_EQ(ttSaetze(true).front().text, QStringLiteral("COM:") + QSysInfo::machineHostName());
    // With true as the second argument an automation logon does not count, with false it does. The
    // last line puts the same question through the overload that takes the bare user id.
    EXPECT_FALSE(mgr().BenutzerAngemeldet(true, true, &b1));
    EXPECT_TRUE(mgr().BenutzerAngemeldet(true, false, &b1));
    EXPECT_FALSE(mgr().BenutzerAngemeldet(true, true, ben1));
}

TEST_F(TaetigkeitFixture, TheHighestNumberIsFoundBackwardsAndTheForwardScanHandsOver)
{
    TtBenutzer b2(ben2);
    // Written past the manager so that the numbers can have gaps. The highest number must be found
    // across them: after 14 comes 20, and 20 is the answer, while 100000 lies above the range
    // searched.
    for (int32_t n : {1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 14, 20, 100000}) {
        TTaetigkeitRecPtr r = CreateTaetigkeitRec(false);
        r->SBenutzer(&b2);
        r->STaetigkeit_Nr(taAfterTransaction);
        r->SAny_ID(n);
        r->GetPB()->Insert();
        ASSERT_EQ(r->GetPB()->status(), 0);
    }
    // Numbers above 99999 are not seen; other owners and kinds neither.
    EXPECT_EQ(mgr().LastAnyID(false, taAfterTransaction, ben2), 20);
    EXPECT_EQ(mgr().NextAnyIDScan(false, taAfterTransaction, ben2), 20);
    EXPECT_EQ(mgr().LastAnyID(false, taAfterTransaction, ben1), 0);
    EXPECT_EQ(mgr().LastAnyID(false, taActiveUser, ben2), 0);
    EXPECT_EQ(mgr().NextAnyIDScan(false, taActiveUser, ben2), 0);
}

TEST_F(TaetigkeitFixture, WritingAndHoldingAreTriedSixTimesWithAPauseBetween)
{
    // The refusals go to the next engine calls of that operation: the locks without owner read no
    // client user before their locking read.
    struct Fall {
        int16_t op; // 2 insert, 5 the locking read that holds it
        int32_t verweigert;
        bool mitBesitzer;
        bool gelingt;
    };
    // There are six attempts with a pause between two of them. Five refusals therefore give five
    // pauses and success at the last attempt, six give five pauses and an error, and a single one
    // gives one pause.
    const Fall faelle[] = {{2, 5, true, true},   {2, 6, true, false},  {5, 5, false, true},
                           {5, 6, false, false}, {2, 1, false, true},  {2, 6, false, false}};
    TtBenutzer b1(ben1);
    int32_t objekt = 0;
    for (const Fall& f : faelle) {
        ++objekt;
        const TPBenutzer* besitzer = f.mitBesitzer ? &b1 : nullptr;
        const QString text = QStringLiteral("GuV %1").arg(objekt);
        pausen.clear();
        ttMkInject(f.op, 84, f.verweigert);
        try {
            mgr().StdSperren(false, taGuV, besitzer, objekt, text);
            EXPECT_TRUE(f.gelingt) << f.op << " " << f.verweigert;
        } catch (const EMkError& e) {
            EXPECT_FALSE(f.gelingt) << f.op << " " << f.verweigert;
            EXPECT_EQ(e.GetStatus(), 84);
            // The error names the lock as text, object and, without a blank, the owner's logon
            // name. The first case, had it failed, would read "GuV 1 1BEN1"; without an owner the
            // name is missing.
            const QString identitaet = QStringLiteral("\r\n%1 %2").arg(text).arg(objekt) + (f.mitBesitzer ? QStringLiteral("BEN1") : QString());
            EXPECT_TRUE(e.Message().contains(identitaet)) << e.Message().toStdString();
        }
        // The checks that follow use the same engine, so the refusals are switched off first.
        ttMkInject(-1, 0, 0);
        EXPECT_EQ(pausen, std::vector<int>(size_t(std::min(f.verweigert, 5)), 1000)) << f.op << " " << f.verweigert;
        EXPECT_EQ(mgr().GehaltenerRec(false, taGuV, besitzer ? ben1 : 0, objekt) != nullptr, f.gelingt);
        // The case with six refused holding reads is the telling one: its insert went through, so
        // a count of 0 means that the record was taken out again after holding it failed.
        int saetze = 0;
        for (const TtSatz& s : ttSaetze(false))
            saetze += s.objekt == objekt;
        // A record written but never held does not stay behind as this process's.
        EXPECT_EQ(saetze, f.gelingt ? 1 : 0) << f.op << " " << f.verweigert;
        QString gefunden;
        // Own locks are counted here, so a successful lock makes the test return false. After a
        // failed one nothing may be found, or the object would stay blocked.
        EXPECT_EQ(mgr().StdPruefenNoExc(false, taGuV, besitzer, objekt, QString(), gefunden, true), !f.gelingt);
    }
}

TEST_F(TaetigkeitFixture, ReleasingIsTriedSixTimesAndAFailureKeepsTheLock)
{
    TtBenutzer b1(ben1);
    mgr().StdSperren(false, taSuKst, &b1, 1, QStringLiteral("eins"));
    mgr().StdSperren(false, taSuKst, &b1, 2, QStringLiteral("zwei"));
    // Operation 4 is the delete. Five refusals use up five pauses and the sixth attempt removes
    // the record, after which the entry is gone too.
    ttMkInject(4, 84, 5);
    mgr().StdEntsperren(false, taSuKst, &b1, 1);
    EXPECT_EQ(pausen, std::vector<int>(5, 1000));
    EXPECT_EQ(mgr().GehaltenerRec(false, taSuKst, ben1, 1), nullptr);
    ttMkInject(4, 84, 6);
    try {
        mgr().StdEntsperren(false, taSuKst, &b1, 2);
        ADD_FAILURE() << "a sixth refused delete did not raise";
    } catch (const EMkError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\r\nzwei 2BEN1"))) << e.Message().toStdString();
    }
    ttMkInject(-1, 0, 0);
    // After the sixth refusal both the manager's entry and the record are still there. Dropping
    // the entry alone would leave a lock in the table that this process could no longer release.
    EXPECT_NE(mgr().GehaltenerRec(false, taSuKst, ben1, 2), nullptr);
    ASSERT_EQ(ttSaetze(false).size(), 1u);
    EXPECT_EQ(ttSaetze(false).front().objekt, 2);
}

TEST_F(TaetigkeitFixture, ClosingTheClientDatabaseReleasesThisProcesssRecordsInIt)
{
    TtBenutzer b1(ben1);
    mgr().StdSperren(false, taSuKtr, &b1, 3, QStringLiteral("Kostenträger"));
    mgr().StdSperren(true, taActiveUser, &b1, 9, QStringLiteral("global"));
    // A transaction still open is ended before the database object is deleted. The manager stays
    // installed throughout, because the test is about how it reacts to the closing.
    AbortAnyTransaction();
    delete dbMandant;
    dbMandant = nullptr;
    // The client entries go with their database, while the program-wide one belongs to a database
    // that is still open and remains held.
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 0);
    EXPECT_EQ(mgr().GehalteneAnzahl(true), 1);
    qktest::MandantTestDb::Oeffne(tmp.path() + QStringLiteral("/mandant/"));
    EXPECT_TRUE(ttSaetze(false).empty());
    // Written again after the reopening, it is held again.
    mgr().StdSperren(false, taSuKtr, &b1, 3, QStringLiteral("Kostenträger"));
    EXPECT_NE(mgr().GehaltenerRec(false, taSuKtr, ben1, 3), nullptr);
    EXPECT_EQ(ttSaetze(false).size(), 1u);
}

// An open window told of a removed record lets go of its own activity: at the database's close
// that is the very entry being released, which must not be freed under the release.
TEST_F(TaetigkeitFixture, AWindowReleasingItsActivityWhileTheClientDatabaseClosesLosesNothing)
{
    struct FensterLaesstLos : IDBChangeNotification {
        std::function<void()> beimEntfernen;
        int gehoert = 0;
        void Notification(TDBChangeOp op, TRecord*) override
        {
            // Only the notice after a removal matters; other changes pass without being counted.
            if (op != coAfterRemove)
                return;
            ++gehoert;
            beimEntfernen();
        }
        void BeginTransaction() override { }
        void EndTransaction() override { }
        void PrepareEndTransaction() override { }
        void AfterEndTransaction() override { }
        void AbortTransaction() override { }
        void PrepareAbortTransaction() override { }
    };
    TtBenutzer b1(ben1);
    for (const int32_t objekt : {3, 4})
        mgr().StdSperren(false, taSuKtr, &b1, objekt, QStringLiteral("Kostenträger"));
    auto fenster = std::make_shared<FensterLaesstLos>();
    // Each notice asks for the release of both objects, whichever was removed. One of them is thus
    // the entry on its way out at that moment, and the other may be released from within the first
    // one's release.
    fenster->beimEntfernen = [&] {
        for (const int32_t objekt : {3, 4})
            mgr().StdEntsperren(false, taSuKtr, &b1, objekt);
    };
    GetDBChangeMgr()->AddInterface(fenster, false, THooks::phNormal);
    // Takes the window off the list on every way out of the test. It is declared after b1 and
    // fenster and so runs before they are destroyed, which the function above relies on.
    const auto weg = qScopeGuard([&] { GetDBChangeMgr()->RemoveInterface(fenster); });
    AbortAnyTransaction();
    delete dbMandant;
    dbMandant = nullptr;
    // Two locks must give exactly two removals: neither is skipped because the window interfered,
    // and neither is reported twice.
    EXPECT_EQ(fenster->gehoert, 2);
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 0);
    qktest::MandantTestDb::Oeffne(tmp.path() + QStringLiteral("/mandant/"));
    EXPECT_TRUE(ttSaetze(false).empty());
}

TEST_F(TaetigkeitFixture, WithoutAPrintFormTheCriticalSectionExcludesNobodyAndWaitsForNothing)
{
    // With an empty form table the section is entered without being held. The leaving call is
    // still made, so that entries and exits stay balanced before the form is created.
    mgr().KritischerAbschnitt(true);
    EXPECT_FALSE(mgr().KritischerAbschnittGehalten());
    mgr().KritischerAbschnitt(false);
    ttFormularAnlegen();
    mgr().KritischerAbschnitt(true);
    EXPECT_TRUE(mgr().KritischerAbschnittGehalten());
    // Entries are counted: after two of them the first exit keeps the section held, and only the
    // second gives it up.
    mgr().KritischerAbschnitt(true);
    mgr().KritischerAbschnitt(false);
    EXPECT_TRUE(mgr().KritischerAbschnittGehalten());
    mgr().KritischerAbschnitt(false);
    EXPECT_FALSE(mgr().KritischerAbschnittGehalten());
    EXPECT_TRUE(pausen.empty());
}

TEST_F(TaetigkeitFixture, AVoucherBeingWrittenIsLockedForTheCurrentUser)
{
    // The voucher lock takes its owner from the user context, so somebody has to be logged on
    // before the voucher starts.
    ttAnmelden(ben1);
    TJournalHeader kopf;
    kopf.Init();
    kopf.fID = 4711;
    // The test does not lock anything itself. Starting the voucher takes the lock with the
    // voucher's id as object and an empty text, and DoEnd releases it.
    kopf.DoStart();
    TTaetigkeitRecPtr r = mgr().GehaltenerRec(false, taBuchen, ben1, 4711);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LAny_Text(), QString());
    const auto belege = [] {
        int n = 0;
        for (const TtSatz& s : ttSaetze(false))
            n += s.art == taBuchen && s.objekt == 4711;
        return n;
    };
    EXPECT_EQ(belege(), 1);
    kopf.DoEnd(true);
    EXPECT_EQ(mgr().GehaltenerRec(false, taBuchen, ben1, 4711), nullptr);
    EXPECT_EQ(belege(), 0);
}

// ---------------------------------------------------------------- two processes

// The second workstation: reads one command per line, answers one line per command
// ("ok", "fehler:<message>" with line breaks as "|", or a value).
class TaetigkeitPlatz : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder comes from the parent through the environment. In an ordinary run it is
        // empty, the skip keeps the body from running, and no database is opened.
        ordner = qEnvironmentVariable("QK_TAETIG_ORDNER");
        if (ordner.isEmpty())
            GTEST_SKIP() << "started only by the tests of two workstations";
        // As the program's start does: the manager before any database opens (and with it the
        // record layer's exit handler).
        TaetigkeitsMgrInstallieren([this] { return automation; });
        db.Oeffnen(ordner);
    }
    QString ordner;
    bool automation = false;
    // Declared last and so destroyed first: its destructor releases the manager while automation,
    // which the manager's function reads, still exists.
    TtDatenbanken db;
};

TEST_F(TaetigkeitPlatz, Befehle)
{
    TTaetigkeitsMgr& m = GlbTaetigkeitsMgr();
    std::string zeile;
    // The loop also ends when the parent closes the pipe, not just on the command "ende".
    while (std::getline(std::cin, zeile)) {
        // Fields are command, user, then kind, object and text. "sperren:BEN2:8:5:Beleg 5" locks
        // object 5 of kind 8 (taBuchen) for BEN2. A missing field reads as an empty string, and a
        // text must not contain a colon because it would be cut there.
        const QStringList w = QString::fromStdString(zeile).split(QLatin1Char(':'));
        const QString befehl = w.value(0);
        // Looked up for every command, even those without a user. An empty name, as in
        // "sperren::3:7:Bilanz", gives id 0, and the lock commands then pass a null owner.
        TtBenutzer b(ttBenutzerID(w.value(1)));
        QString antwort = QStringLiteral("ok");
        try {
            if (befehl == QLatin1String("ende"))
                break;
            if (befehl == QLatin1String("anmelden"))
                ttAnmelden(b.fSBenutzer_ID);
            else if (befehl == QLatin1String("automation"))
                automation = w.value(2) == QLatin1String("1");
            else if (befehl == QLatin1String("mandant"))
                m.BenutzerAnmelden(false);
            else if (befehl == QLatin1String("sperren"))
                m.StdSperren(false, TTaetigkeit(w.value(2).toInt()), b.fSBenutzer_ID ? &b : nullptr, w.value(3).toInt(),
                             w.value(4));
            else if (befehl == QLatin1String("entsperren"))
                m.StdEntsperren(false, TTaetigkeit(w.value(2).toInt()), b.fSBenutzer_ID ? &b : nullptr,
                                w.value(3).toInt());
            else if (befehl == QLatin1String("dbsperren"))
                m.DBSperren(w.value(2));
            else if (befehl == QLatin1String("dbentsperren"))
                m.DBEntSperren();
            else if (befehl == QLatin1String("kritisch"))
                m.KritischerAbschnitt(w.value(2) == QLatin1String("1"));
            else if (befehl == QLatin1String("abbrechen")) {
                // A program ending by an error path: out through exit() with its client open.
                std::cout << "@ok" << std::endl;
                // The answer has to be sent before this call, since nothing after it runs. exit()
                // does not destroy the fixture, so the client is still open when the exit handlers
                // start.
                std::exit(0);
            }
            else
                antwort = QStringLiteral("unbekannt");
        } catch (const Exception& e) {
            // The protocol allows one line per answer, so the line breaks inside a message are
            // replaced by a bar.
            antwort = QStringLiteral("fehler:") + QString(e.Message()).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        }
        // The leading @ sets an answer apart from what the test framework prints to the same
        // stream. endl flushes it, without which the parent could wait for an answer still in the
        // buffer.
        std::cout << '@' << antwort.toStdString() << std::endl;
    }
}

class TaetigkeitMehrprozess : public TaetigkeitFixture {
protected:
    void TearDown() override
    {
        // The second workstation is ended first, while the databases it shares with this process
        // are still in place.
        ZweiterPlatzBeenden(platz);
        TaetigkeitFixture::TearDown();
    }
    void starten()
    {
        // The filter limits the new process to the workstation tests, and the environment variable
        // hands it this test's folder, so both work on the same databases.
        ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("TaetigkeitPlatz.*"), QStringLiteral("QK_TAETIG_ORDNER"), tmp.path()));
    }
    // One command to the second workstation and its answer.
    QString befehl(const QString& text) { return ZweiterPlatzBefehl(*platz, text); }
    // SIGKILL cannot be caught: no destructor and no exit handler of the other process runs, so
    // its records stay in the tables. Waiting for its end makes sure that it no longer holds them
    // when the test goes on.
    void toeten()
    {
        ::kill(pid_t(platz->processId()), SIGKILL);
        ASSERT_TRUE(platz->waitForFinished(30000));
    }
    std::unique_ptr<QProcess> platz;
};

TEST_F(TaetigkeitMehrprozess, TwoWorkstationsSeeEachOthersLogonsAndLocks)
{
    ttAnmelden(ben1);
    mgr().BenutzerAnmelden(false);
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("mandant:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("sperren:BEN2:8:5:Beleg 5")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("sperren::3:7:Bilanz")), QStringLiteral("ok"));

    TtBenutzer b2(ben2);
    const QString rechner = QSysInfo::machineHostName();
    EXPECT_TRUE(mgr().BenutzerAngemeldet(true, true, &b2));
    EXPECT_TRUE(mgr().BenutzerAngemeldet(false, true, &b2));
    QStringList liste;
    mgr().FillBenutzerAngemeldetListe(false, true, liste);
    // BEN1 is logged on here as well but is not listed, since the list names the logons of other
    // processes.
    EXPECT_EQ(liste, QStringList {QStringLiteral("BEN2 (") + rechner + QLatin1Char(')')});
    EXPECT_EQ(mgr().BenutzerDetailedInfo(false, &b2), rechner);
    // The same list is passed again and still has one entry, so the call replaces the old content
    // instead of adding to it.
    mgr().FillBenutzerAngemeldetListe(true, true, liste);
    EXPECT_EQ(liste.size(), 1);

    // Held by the other process: refused, tested, and nothing written here.
    const auto saetze = ttSaetze(false).size();
    try {
        mgr().StdSperren(false, taBilanz, nullptr, 7, QStringLiteral("Meine Bilanz"));
        ADD_FAILURE() << "a lock of another process was taken";
    } catch (const EBenutzerTaetigkeitException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Datensatz bereits gesperrt! \r\nMeine Bilanz 7/7 ")))
            << e.Message().toStdString();
    }
    try {
        mgr().StdSperren(false, taBuchen, &b2, 5, QString());
        ADD_FAILURE() << "a voucher held by another process was locked";
    } catch (const EBenutzerTaetigkeitException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("BEN2/BEN2"))) << e.Message().toStdString();
    }
    EXPECT_EQ(ttSaetze(false).size(), saetze);
    // The one entry is this process's own client logon; neither refused lock was added.
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 1);
    try {
        mgr().StdPruefen(false, taBilanz, nullptr, 7, QStringLiteral("Bilanz wird bearbeitet"), false);
        ADD_FAILURE() << "the test passed a held lock";
    } catch (const EBenutzerTaetigkeitException& e) {
        // The test puts the caller's message first and then the text stored with the lock, here
        // the "Bilanz" written by the other workstation.
        EXPECT_EQ(e.Message(), QStringLiteral("Bilanz wird bearbeitet\r\nBilanz"));
    }
    // Its own probing leaves the other's lock in force.
    EXPECT_THROW(mgr().StdSperren(false, taBilanz, nullptr, 7, QString()), EBenutzerTaetigkeitException);

    // The other workstation sees this one.
    EXPECT_EQ(befehl(QStringLiteral("sperren:BEN1:8:6:Beleg 6")), QStringLiteral("ok"));
    // Now the other way round: this process holds the lock and the other one must be refused, with
    // the message travelling back as a single line.
    mgr().StdSperren(false, taMahnung, nullptr, 9, QStringLiteral("Mahnlauf"));
    EXPECT_TRUE(befehl(QStringLiteral("sperren::2:9:auch")).startsWith(QStringLiteral("fehler:Datensatz bereits gesperrt! |auch 9/9 ")));

    // Released there, taken here.
    ASSERT_EQ(befehl(QStringLiteral("entsperren:BEN2:8:5")), QStringLiteral("ok"));
    EXPECT_NO_THROW(mgr().StdSperren(false, taBuchen, &b2, 5, QStringLiteral("jetzt hier")));
    EXPECT_NE(mgr().GehaltenerRec(false, taBuchen, ben2, 5), nullptr);
}

// The exit handlers close the databases a program leaves open; its locks go with them, after the
// process's thread-local and later static objects are already destroyed.
TEST_F(TaetigkeitMehrprozess, AWorkstationEndingWithItsClientOpenRemovesItsLocksOnTheWayOut)
{
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("mandant:BEN2")), QStringLiteral("ok"));
    // one lock taken and released before: that process has checked a removal already
    ASSERT_EQ(befehl(QStringLiteral("sperren:BEN2:8:5:Beleg 5")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("entsperren:BEN2:8:5")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("sperren:BEN2:8:6:Beleg 6")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("sperren::3:7:Bilanz")), QStringLiteral("ok"));
    ASSERT_EQ(ttSaetze(false).size(), 3u) << "its log-on and both locks";
    EXPECT_EQ(befehl(QStringLiteral("abbrechen")), QStringLiteral("ok"));
    ASSERT_TRUE(platz->waitForFinished(60000));
    EXPECT_EQ(platz->exitStatus(), QProcess::NormalExit) << "ended without a fault";
    EXPECT_EQ(platz->exitCode(), 0);
    // Removed by that process, not left for the next start to take for a crashed one.
    EXPECT_TRUE(ttSaetze(false).empty());
    TtBenutzer b2(ben2);
    // Both keys that process still held when it ended can be taken here at once.
    EXPECT_NO_THROW(mgr().StdSperren(false, taBuchen, &b2, 6, QStringLiteral("jetzt hier")));
    EXPECT_NO_THROW(mgr().StdSperren(false, taBilanz, nullptr, 7, QStringLiteral("Bilanz")));
}

TEST_F(TaetigkeitMehrprozess, AKilledWorkstationsRecordsAreCrashedAndClearedByTheNext)
{
    ttFormularAnlegen();
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("mandant:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("sperren::3:7:Bilanz")), QStringLiteral("ok"));
    TtBenutzer b2(ben2);
    EXPECT_TRUE(mgr().BenutzerAngemeldet(false, false, &b2));
    EXPECT_THROW(mgr().StdPruefen(false, taBilanz, nullptr, 7, QStringLiteral("x"), false), EBenutzerTaetigkeitException);
    toeten();

    // Still there, held by nobody.
    EXPECT_EQ(ttSaetze(false).size(), 2u);
    // The client table keeps the logon and the balance lock, the program-wide table the other
    // logon. The checks below show that a record alone blocks nothing once no process holds it.
    EXPECT_EQ(ttSaetze(true).size(), 1u);
    EXPECT_NO_THROW(mgr().StdPruefen(false, taBilanz, nullptr, 7, QStringLiteral("x"), false));
    EXPECT_FALSE(mgr().BenutzerAngemeldet(false, false, &b2));
    EXPECT_FALSE(mgr().BenutzerAngemeldet(true, false, &b2));
    // The helper sorts the records of one kind and owner into those held by a running process and
    // those left behind. The killed workstation's logon must land in the second group.
    TTaetigkeitHelper h(false, taActiveUser, &b2);
    h.InitLockedList();
    EXPECT_EQ(h.GetLockedRecCount(), 0);
    EXPECT_EQ(h.GetCrashedRecCount(), 1);
    EXPECT_NE(h.GetCrashedRec(), nullptr);
    // Brackets around the computer name mark a logon whose process is gone; a living one is shown
    // without them.
    EXPECT_EQ(mgr().BenutzerDetailedInfo(false, &b2), QLatin1Char('(') + QSysInfo::machineHostName() + QLatin1Char(')'));
    QStringList liste;
    mgr().FillBenutzerAngemeldetListe(false, false, liste);
    EXPECT_TRUE(liste.isEmpty());

    // The next lock of the same key replaces the crashed record.
    mgr().StdSperren(false, taBilanz, nullptr, 7, QStringLiteral("neu"));
    // Exactly one record of this kind may remain, with this process's identifier and the new text.
    // Two would mean that the crashed one had been left beside it.
    int bilanz = 0;
    for (const TtSatz& s : ttSaetze(false))
        if (s.art == taBilanz) {
            ++bilanz;
            EXPECT_EQ(s.prozess, GlbProcessUID);
            EXPECT_EQ(s.text, QStringLiteral("neu"));
        }
    EXPECT_EQ(bilanz, 1);

    // The next logon of the same user removes the crashed logons.
    ttAnmelden(ben2);
    mgr().BenutzerAnmelden(false);
    // Both tables are checked because each log-in clears its own. The number 1 shows that the
    // crashed logon was removed before the new one was numbered; otherwise the new one would have
    // become 2.
    for (bool global : {false, true}) {
        int logons = 0;
        for (const TtSatz& s : ttSaetze(global))
            if (s.art == taActiveUser) {
                ++logons;
                EXPECT_EQ(s.prozess, GlbProcessUID) << global;
                EXPECT_EQ(s.objekt, 1) << global;
            }
        EXPECT_EQ(logons, 1) << global;
    }
    EXPECT_TRUE(mgr().BenutzerAngemeldet(false, false, &b2));
}

TEST_F(TaetigkeitMehrprozess, AnInteractiveLogonCountsBehindAnAutomationLogonOfTheSameUser)
{
    starten();
    // Sent before the log-in, which fixes the origin. The user field is empty and the value stands
    // in the third field.
    ASSERT_EQ(befehl(QStringLiteral("automation::1")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("mandant:BEN2")), QStringLiteral("ok"));
    TtBenutzer b2(ben2);
    EXPECT_FALSE(mgr().BenutzerAngemeldet(false, true, &b2));
    EXPECT_TRUE(mgr().BenutzerAngemeldet(false, false, &b2));
    // This workstation's logon of the same user comes second in number behind the automation's.
    ttAnmelden(ben2);
    mgr().BenutzerAnmelden(false);
    // The automation logon is alive and keeps number 1, so this process's logon gets 2.
    EXPECT_NE(mgr().GehaltenerRec(false, taActiveUser, ben2, 2), nullptr);
    EXPECT_TRUE(mgr().BenutzerAngemeldet(false, true, &b2));
    // The entries follow the logon numbers: the automation's first with its COM: mark, then this
    // process's own as AKT:. A single arg() call fills both places marked %1.
    EXPECT_EQ(mgr().BenutzerDetailedInfo(false, &b2),
              QStringLiteral("COM:%1, AKT:%1").arg(QSysInfo::machineHostName()));
    // Two logons exist, but only the other workstation's is counted.
    EXPECT_EQ(mgr().GetLockedMandantUserCount(), 1);
}

TEST_F(TaetigkeitMehrprozess, TheDatabaseLockExcludesOtherWorkstations)
{
    ttAnmelden(ben1);
    mgr().BenutzerAnmelden(false);
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BEN2")), QStringLiteral("ok"));
    // The other workstation is not logged on to the client itself: this one's logon refuses it.
    EXPECT_EQ(befehl(QStringLiteral("dbsperren::Jahreswechsel")),
              QStringLiteral("fehler:Datenbank kann nicht gesperrt werden!|Folgende Benutzer sind noch aktiv:|BEN1 (Erste Benutzerin)"));
    ASSERT_EQ(befehl(QStringLiteral("mandant:BEN2")), QStringLiteral("ok"));
    // Now the situation is turned round: the other workstation is logged on to the client and this
    // one is not. Its own logon does not stop it from locking the database.
    mgr().BenutzerAbmelden(false);
    EXPECT_EQ(befehl(QStringLiteral("dbsperren::Jahreswechsel")), QStringLiteral("ok"));
    try {
        mgr().DBSperrePruefen();
        ADD_FAILURE() << "the database lock of another workstation was not seen";
    } catch (const EBenutzerTaetigkeitException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datenbank ist gesperrt!\r\nJahreswechsel"));
    }
    // Refused on account of the lock. The same call at the end of the test is refused for another
    // reason, the logon of BEN2 that is still there after the lock has gone.
    EXPECT_THROW(mgr().DBSperren(QStringLiteral("hier")), EBenutzerTaetigkeitException);
    ASSERT_EQ(befehl(QStringLiteral("dbentsperren")), QStringLiteral("ok"));
    EXPECT_NO_THROW(mgr().DBSperrePruefen());
    // Its logon still refuses a lock here.
    EXPECT_THROW(mgr().DBSperren(QStringLiteral("hier")), EBenutzerTaetigkeitException);
}

TEST_F(TaetigkeitMehrprozess, AClientLockedByAnotherWorkstationDoesNotOpen)
{
    TScriptedUiScope ui;
    ttAnmelden(ben1);
    DFibuKl::TMandant mandant;
    mandant.Init();
    mandant.fCode = 1;
    mandant.SMatchcode(QStringLiteral("TEST"));
    DMandant::ConvertService = std::make_shared<qktest::NoDatabaseConversion>();
    // These functions supply the user and the client that opening asks for. One of them refers to
    // the local mandant, so they must be reset before it is destroyed.
    DMandant::AnmeldeKontext.sBenutzer = [] { return FibuInfo->SBenutzer(); };
    DMandant::AnmeldeKontext.mandant = [&mandant] { return &mandant; };
    DMandant::Dienste.mandantPasswort = [] { return QString(); };
    // Declared after mandant and therefore destroyed before it, even when an assertion leaves the
    // test early. The client is closed first, while the functions it may need are still set.
    struct Zurueck {
        ~Zurueck()
        {
            DMandant::CloseDB();
            DMandant::ConvertService.reset();
            DMandant::AnmeldeKontext = {};
            DMandant::Dienste = {};
        }
    } zurueck;
    const QString ordner = tmp.path() + QStringLiteral("/mandant/");
    // Opened again as a user opens a client; the copy is of the build the program expects.
    AbortAnyTransaction();
    // The fixture's own open client has to go first, so that OpenDB below is a real opening with
    // the lock check and the logon that belong to it.
    delete dbMandant;
    dbMandant = nullptr;
    SetBuildCount(ordner, DMandant::Unit().build);
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BEN2")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("dbsperren::Anlagen neu berechnen")), QStringLiteral("ok"));
    try {
        DMandant::OpenDB(ordner);
        ADD_FAILURE() << "a client locked elsewhere was opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datenbank ist gesperrt!\r\nAnlagen neu berechnen")) << e.Message().toStdString();
    }
    // A refused opening must not leave a half-opened client behind.
    EXPECT_EQ(dbMandant, nullptr);
    ASSERT_EQ(befehl(QStringLiteral("dbentsperren")), QStringLiteral("ok"));
    DMandant::OpenDB(ordner);
    ASSERT_NE(dbMandant, nullptr);
    // Nobody called BenutzerAnmelden here: opening the client logged the current user on, as
    // number 1.
    EXPECT_NE(mgr().GehaltenerRec(false, taActiveUser, ben1, 1), nullptr);
    // Now the other workstation cannot lock the client.
    EXPECT_TRUE(befehl(QStringLiteral("dbsperren::Jahreswechsel")).startsWith(QStringLiteral("fehler:Datenbank kann nicht gesperrt werden!")));
    DMandant::CloseDB();
    // Closing the client gives up that logon as well, so no client entry is left held.
    EXPECT_EQ(mgr().GehalteneAnzahl(false), 0);
}

TEST_F(TaetigkeitMehrprozess, ACriticalSectionHeldElsewhereIsTriedThreeTimesAndLeftWithoutExclusion)
{
    ttFormularAnlegen();
    starten();
    ASSERT_EQ(befehl(QStringLiteral("kritisch::1")), QStringLiteral("ok"));
    // The call returns although the section is not held: after three pauses the manager gives up
    // and lets the caller go on without exclusion.
    mgr().KritischerAbschnitt(true);
    EXPECT_FALSE(mgr().KritischerAbschnittGehalten());
    EXPECT_EQ(pausen, std::vector<int>(3, 1000));
    // A nested entry does not try again, so the number of pauses stays at three. The two exits
    // that follow balance both entries, so that the entry further down counts as a first one and
    // really tries for the section.
    mgr().KritischerAbschnitt(true);
    EXPECT_EQ(pausen.size(), 3u);
    mgr().KritischerAbschnitt(false);
    mgr().KritischerAbschnitt(false);
    // Left there, entered here at the first read.
    ASSERT_EQ(befehl(QStringLiteral("kritisch::0")), QStringLiteral("ok"));
    pausen.clear();
    mgr().KritischerAbschnitt(true);
    EXPECT_TRUE(mgr().KritischerAbschnittGehalten());
    EXPECT_TRUE(pausen.empty());
    mgr().KritischerAbschnitt(false);
}

} // namespace
