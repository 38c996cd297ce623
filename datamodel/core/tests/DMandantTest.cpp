// The client database: created in a missing folder, cloned from a template of the current build,
// refused when newer, converted with its third pass (repeated after an interruption), the
// per-client objects built and freed in the designed order, the log-in checks and the client
// password, and a failed open that leaves nothing open.

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemConvert.h"
#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DExpImpBase.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "platform/SettingsStore.h"
#include "platform/WaitIndicator.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A conversion service that records the proxies asked for and the third passes run; a pass can
// be made to fail once, as a program ended in the middle of it.
class RecordingConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override
    {
        // Counts creations and conversions: a test sees from an unchanged number that a folder was
        // opened as it was.
        ++proxies;
        auto p = std::make_unique<TConvertProxy>();
        // The callbacks run after this function has returned, so they share the noted build
        // through a counted pointer. -1 means that no record has been seen yet.
        auto noted = std::make_shared<int>(-1);
        p->onCheckFirst = [noted](TRecord* oldRec, TRecord*, bool&) {
            if (*noted < 0)
                *noted = oldRec->GetDictionary() ? oldRec->GetDictionary()->build() : 0;
        };
        p->getOldBuild = [noted](int& b) { b = *noted; };
        // The table named fails at its first record, as a damaged one would.
        p->onCheckFirst = [noted, this](TRecord* oldRec, TRecord*, bool& force) {
            // Only the first record sets the build; later ones find a value of 0 or more and leave
            // it. A record without a dictionary counts as build 0.
            if (*noted < 0)
                *noted = oldRec->GetDictionary() ? oldRec->GetDictionary()->build() : 0;
            // Raises the flag for the table that is to fail and otherwise keeps what the caller
            // passed in.
            force = force || oldRec->GetTableName().compare(failTable, Qt::CaseInsensitive) == 0;
        };
        p->onBeforeFirst = [this](TRecord* oldRec, TRecord*, bool&) {
            if (oldRec->GetTableName().compare(failTable, Qt::CaseInsensitive) == 0)
                throw EConvertError(QStringLiteral("Satz beschädigt"));
        };
        return p;
    }
    void ThirdPass(int oldBuild) override
    {
        // Noted before the possible failure, so an interrupted pass appears in the list too.
        passes.push_back(oldBuild);
        if (failPasses > 0) {
            // Counted down before the throw: with failPasses at 1 the first pass fails and the
            // next one goes through.
            --failPasses;
            throw Exception(QStringLiteral("Programm beendet"));
        }
    }
    int proxies = 0;
    std::vector<int> passes;
    int failPasses = 0;
    QString failTable;
};

// Notes the calls in order and answers from fields the test sets. A flag is written as a digit, so
// BenutzerAnmelden(false) becomes "Anmelden(0)".
class RecordingTaetigkeit : public IBenutzerTaetigkeitService {
public:
    void FillBenutzerAngemeldetListe(QStringList&) override { }
    void BenutzerAnmelden(bool global) override { calls << QStringLiteral("Anmelden(%1)").arg(global); }
    void BenutzerAbmelden(bool global) override { calls << QStringLiteral("Abmelden(%1)").arg(global); }
    bool BenutzerAngemeldet(bool, bool, int32_t) override { return false; }
    void DBSperrePruefen() override
    {
        // The call is noted before the throw, so a test can see that the check took place even
        // when it refuses.
        calls << QStringLiteral("DBSperrePruefen");
        if (gesperrt)
            throw Exception(QStringLiteral("Datenbank ist gesperrt!"));
    }
    int GetLockedMandantUserCount() override { return lockedUsers; }
    void GetAfterTransactionInfo(QString& text, bool, bool showCrashed) override
    {
        // Appends to the caller's text and only for activities that have not crashed. The log-in
        // test expects this line at the end of its message.
        if (!showCrashed)
            text += QStringLiteral("\r\nBuchen (Maier)");
    }
    void ExecuteLoggedAfterTransaction(bool) override { calls << QStringLiteral("ExecuteLogged"); }
    void RegisterDBChangeNotification() override { calls << QStringLiteral("Register"); }
    void UnRegisterDBChangeNotification() override { calls << QStringLiteral("UnRegister"); }
    void SetCritical(bool v) override { calls << QStringLiteral("SetCritical(%1)").arg(v); }
    QStringList calls;
    bool gesperrt = false;
    int lockedUsers = 0;
};

// Notes which correction runs are asked for and does no work of its own.
class RecordingKorrektur : public IJournalKorrekturService {
public:
    void DoDMandantConvert2(bool alle) override { calls << QStringLiteral("DoDMandantConvert2(%1)").arg(alle); }
    void CheckForLockedTaetigkeit() override { calls << QStringLiteral("CheckForLockedTaetigkeit"); }
    QString LoescheCrashedBuchungen() override { return {}; }
    QStringList calls;
};

// Stands in for the replication service. It keeps the calls, the tracked dictionaries and the
// configured tables in separate lists, so each can be compared on its own.
class RecordingMirrax : public IMirraxService {
public:
    void StartRecording() override { calls << QStringLiteral("StartRecording"); }
    void StopRecording() override { calls << QStringLiteral("StopRecording"); }
    void UpdateBinaries(const QStringList& files) override { transferred = files; }
    void RunPublisher(const QString&, int) override { calls << QStringLiteral("RunPublisher"); }
    TSubscriberResult RunSubscriber(TDictionary*, const QString&, const QString&, ISubcriberSupport*, int) override
    {
        calls << QStringLiteral("RunSubscriber");
        // Ends the subscriber at once. The call still leaves its note.
        return srTerminate;
    }
    void AddTrackedDictionary(TDictionary* d) override { tracked << d->fName; }
    void ConfigureTable(const TRecordClassInfo* cls, bool exclude, bool bootStrap) override
    {
        // The two digits are exclude and bootStrap: "TBaseSaldoMonat:10" is an excluded table
        // without bootstrap, and "TBaseJournalZeile:11" has both flags set.
        configured << QStringLiteral("%1:%2%3").arg(cls->ClassName()).arg(exclude).arg(bootStrap);
    }
    void DetachDictionaries() override { calls << QStringLiteral("DetachDictionaries"); }
    void InitiateReplication() override { calls << QStringLiteral("InitiateReplication"); }
    bool BootstrapPending() override { return false; }
    bool BinariesRequested() override { return false; }
    QStringList calls, tracked, configured, transferred;
};

// Collects the texts of the wait display. The template test recognises cloning by one of them.
class RecordingWait : public TWaitIndicator {
public:
    void Init(int64_t, int64_t, const QString& text) override { texts << text; }
    QStringList texts;
};

// Sets up the surroundings a client database needs to open: conversion service, logged-in user,
// client row and password dialog, all answered from members. A test changes these members or
// replaces a service before it calls OpenDB.
class DMandantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        // The fixture and DMandant share one service, so a test can set failures in it and read
        // its notes after an open.
        convert = std::make_shared<RecordingConvert>();
        DMandant::ConvertService = convert;
        user = std::make_unique<DSystemBase::TBaseSBenutzer>();
        user->SAnmeldename(QStringLiteral("MAIER"));
        user->fFibu = true;
        mandant = std::make_unique<DFibuBase::TBaseMandant>();
        mandant->fCode = 1;
        mandant->SArt(QString());
        // The functions read the members when they are called. A test may therefore change or
        // replace the user, the client or the password after SetUp.
        DMandant::AnmeldeKontext.sBenutzer = [this] { return user.get(); };
        DMandant::AnmeldeKontext.mandant = [this] { return mandant.get(); };
        DMandant::Dienste.mandantPasswort = [this] { return passwort; };
        // The dialog is handed a hash, not the password, so the typed text is hashed before
        // comparing. The counter shows whether anyone was asked at all.
        DMandant::Dienste.passwortDialog = [this](const QString& hash) {
            ++dialogs;
            return hash == DMandant::PasswortHash(eingabe);
        };
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        DMandant::CloseDB();
        // The records go before the databases they were read from.
        mandant.reset();
        user.reset();
        FinalizeDataModelUnits();
        // Tests register objects under these names with functions that refer to their own locals.
        // They are removed here so that the next test does not call them.
        for (const QString& n : DMandant::MandantObjektNamen())
            DMandant::UnregisterMandantObjekt(n);
        DMandant::AnmeldeKontext = {};
        // These hooks too hold references to the fixture or to a finished test, so all of them are
        // reset to empty.
        DMandant::Dienste = {};
        DMandant::InitAktBuchungsjahr = {};
        DMandant::UnInitAktBuchungsjahr = {};
        DMandant::QuickCloseMode = false;
        BenutzerTaetigkeit.reset();
        JournalKorrektur.reset();
    }
    // The derived fixture inherits this function, so the master goes after each of the two suites,
    // and the first CreateClient of the next suite builds a new one.
    static void TearDownTestSuite() { master.reset(); }
    // Ends in a slash, because callers append file names to it directly.
    QString folder(const QString& name) const { return tmp.file(name) + u'/'; }
    // A client database of the current build in the folder: a copy of one created once for all
    // tests (creating the client schema takes long).
    void CreateClient(const QString& dir)
    {
        if (!master) {
            master = std::make_unique<qktest::TempFolder>();
            // Building the master asks for a proxy as well. The count is put back so that a test
            // sees only its own requests, whichever test happens to come first.
            const int proxies = convert->proxies;
            DMandant::OpenDB(master->file(QStringLiteral("Mandant")));
            DMandant::CloseDB();
            convert->proxies = proxies;
        }
        const QDir from(master->file(QStringLiteral("Mandant")));
        // ASSERT returns from this helper only, not from the test that called it, and requires
        // that the helper returns nothing.
        ASSERT_TRUE(QDir().mkpath(dir));
        // Hidden files are copied as well, subfolders are not. The target is dir + f, so dir must
        // end in a slash.
        for (const QString& f : from.entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(from.filePath(f), dir + f)) << f.toStdString();
    }
    // Works for any record class, because the record is created through its class information. The
    // class must be bound to an open database, and an empty table gives 0.
    static int CountRows(const TRecordClassInfo* cls)
    {
        std::unique_ptr<TRecord> r(cls->Create());
        r->GetPB()->SetStatusFilter({9});
        int n = 0;
        for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
            ++n;
        return n;
    }
    // Needs an open client database. It turns a client without a fiscal year into one that has
    // one, which decides what the next open does.
    static void InsertBuchungsjahr()
    {
        TBaseBuchungsjahr bj;
        bj.ReInit();
        bj.GetPB()->Insert();
        ASSERT_EQ(bj.GetPB()->status(), 0);
    }

    static inline std::unique_ptr<qktest::TempFolder> master;
    qktest::TempFolder tmp;
    std::shared_ptr<RecordingConvert> convert;
    std::unique_ptr<DSystemBase::TBaseSBenutzer> user;
    std::unique_ptr<DFibuBase::TBaseMandant> mandant;
    QString passwort;
    QString eingabe;
    int dialogs = 0;
};

} // namespace

TEST_F(DMandantTest, AMissingFolderIsCreatedFromTheSchemaAndClosesTwice)
{
    // Neither "neu" nor "Mandant" exists yet, so the open has to create both levels.
    const QString dir = folder(QStringLiteral("neu/Mandant"));
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(dbMandant->fName, QStringLiteral("Mandant"));
    EXPECT_EQ(GetBuildCountInt(dir), DMandant::Build);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Adresse.100"))) << QDir(dir).entryList().join(u' ').toStdString();
    // One proxy for the creation. The same number after the reopening below shows that the schema
    // was not built a second time.
    EXPECT_EQ(convert->proxies, 1);
    // Every layout class of the client schema is bound to the open dictionary.
    for (const TRecordClassInfo* cls : DMandantBaseClasses())
        EXPECT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    EXPECT_EQ(DMandant::BetragEingabeWaehrung, QStringLiteral("EUR"));
    DMandant::CloseDB();
    EXPECT_EQ(dbMandant, nullptr);
    // Closing a closed database has to be harmless, since TearDown calls CloseDB after every test,
    // also after those that closed it themselves.
    DMandant::CloseDB();
    EXPECT_EQ(dbMandant, nullptr);

    // Reopened: no second creation.
    DMandant::OpenDB(dir);
    EXPECT_EQ(convert->proxies, 1);
    DMandant::CloseDB();
}

TEST_F(DMandantTest, ATemplateOfTheCurrentBuildIsClonedAnOlderOneIsNot)
{
    const QString vorlage = folder(QStringLiteral("Vorlage"));
    CreateClient(vorlage);
    RecordingWait wait;
    // The indicator is a local object, so the previous one is kept and put back before the test
    // ends.
    TWaitIndicator* previous = SetWaitIndicator(&wait);
    DMandant::SetTemplateDir(vorlage);

    const QString geklont = folder(QStringLiteral("Geklont"));
    DMandant::OpenDB(geklont);
    // The result of cloning and of creating is a database of the same build, so only the text of
    // the wait display tells the two ways apart.
    EXPECT_TRUE(wait.texts.contains(QStringLiteral("Datenbank klonen:"))) << wait.texts.join(u'|').toStdString();
    EXPECT_EQ(GetBuildCountInt(geklont), DMandant::Build);
    DMandant::CloseDB();

    wait.texts.clear();
    // One build behind is enough to pass the template over. The new folder must still end up with
    // the current build, this time from the schema.
    SetBuildCount(vorlage, DMandant::Build - 1);
    const QString neu = folder(QStringLiteral("Neu"));
    DMandant::OpenDB(neu);
    EXPECT_FALSE(wait.texts.contains(QStringLiteral("Datenbank klonen:")));
    EXPECT_EQ(GetBuildCountInt(neu), DMandant::Build);
    DMandant::CloseDB();
    SetWaitIndicator(previous);
    // The template folder is a setting of the unit and outlives this test, so it is cleared here.
    DMandant::SetTemplateDir({});
}

TEST_F(DMandantTest, AFolderOfANewerBuildIsRefusedWithBothBuilds)
{
    const QString dir = folder(QStringLiteral("neuer"));
    CreateClient(dir);
    // Only the recorded build is raised and the tables stay as they are, so the refusal rests on
    // that number alone.
    SetBuildCount(dir, DMandant::Build + 1);
    try {
        DMandant::OpenDB(dir);
        FAIL() << "a newer client database was opened";
    } catch (const EDataVersionError& e) {
        // The message names the folder, the expected build and the found one, in this order. The
        // last two differ by one, so an exchange would show.
        EXPECT_EQ(e.Message(), QStringLiteral("Ungültige Datenversion!\r\nDatenbank: Mandant\r\nin %1\r\n"
                                              "Version erwartet: %2\r\nVersion gefunden: %3")
                                   .arg(dir)
                                   .arg(DMandant::Build)
                                   .arg(DMandant::Build + 1));
    }
    EXPECT_EQ(dbMandant, nullptr);
}

TEST_F(DMandantTest, AConvertedDatabaseRunsItsThirdPassAgainAfterAnInterruption)
{
    const QString dir = folder(QStringLiteral("alt"));
    CreateClient(dir);
    convert->passes.clear();
    // The copy has current tables but is marked as build 2269, which is enough to make the open
    // convert it.
    SetBuildCount(dir, 2269);
    convert->failPasses = 1;
    // The failure of the pass leaves OpenDB as an exception, and the client must not stay open
    // behind it.
    EXPECT_THROW(DMandant::OpenDB(dir), Exception);
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(convert->passes, std::vector<int> {2269});
    // The folder already carries the current build while the marker still holds the old one. The
    // next open therefore repeats only the third pass and still knows which build it came from.
    EXPECT_EQ(GetBuildCountInt(dir), DMandant::Build);
    EXPECT_EQ(GetThirdPass(dir), 2269) << "the interrupted pass left no marker";

    // The next open runs it again and clears the marker; the one after runs none.
    DMandant::OpenDB(dir);
    DMandant::CloseDB();
    // The same old build twice: once for the interrupted pass, once for the repeated one.
    EXPECT_EQ(convert->passes, (std::vector<int> {2269, 2269}));
    // -1 is the answer when no pass is pending.
    EXPECT_EQ(GetThirdPass(dir), -1);
    DMandant::OpenDB(dir);
    DMandant::CloseDB();
    EXPECT_EQ(convert->passes.size(), 2u);
}

TEST_F(DMandantTest, AFailedConversionRestoresTheFolderAndLeavesNoTransactionOpen)
{
    const QString dir = folder(QStringLiteral("kaputt"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    // The failure is raised at the first record of this table, so the table needs a row; over an
    // empty one the conversion would go through.
    InsertBuchungsjahr();
    DMandant::CloseDB();
    SetBuildCount(dir, 2269);
    convert->failTable = QStringLiteral("Buchungsjahr");
    // The exception must reach the caller unchanged, and the checks below cover what it leaves
    // behind: no transaction, no open client, the old build number.
    EXPECT_THROW(DMandant::OpenDB(dir), EConvertError);
    EXPECT_FALSE(TransactionActive()) << "the failed table's transaction stays open for the process";
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), 2269) << "the old database is back";
    // Later work of the process runs in transactions of its own, and the folder converts once
    // the table is sound.
    convert->failTable.clear();
    DMandant::OpenDB(dir);
    // The one row inserted before the failure is there exactly once, so the failed attempt neither
    // lost nor doubled it.
    EXPECT_EQ(CountRows(TBaseBuchungsjahr::StaticClass()), 1);
    DMandant::CloseDB();
}

TEST_F(DMandantTest, AClientPasswordThatCannotBeReadKeepsTheClientClosedForAllButAdministrators)
{
    const QString dir = folder(QStringLiteral("unlesbar"));
    CreateClient(dir);
    const QString meldung = QStringLiteral("Das Mandantenpasswort kann nicht gelesen werden: der Schlüssel fehlt.");
    // The return type is written out because the body only throws; without it the function would
    // return nothing and would not fit the service.
    DMandant::Dienste.mandantPasswort = [meldung]() -> QString { throw EGeheimnisUnlesbar(meldung); };
    try {
        DMandant::OpenDB(dir);
        FAIL() << "opened without its password";
    } catch (const Exception& e) {
        // The open keeps the original reason at the start of its message and adds that the client
        // was not opened.
        EXPECT_TRUE(e.Message().startsWith(meldung)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nicht geöffnet"))) << e.Message().toStdString();
    }
    EXPECT_EQ(dbMandant, nullptr);
    // The failure comes before the dialog: there is no hash to compare an input with.
    EXPECT_EQ(dialogs, 0);
    // An administrator is never asked: he opens it and gives the password again.
    user->fAdministrator = true;
    DMandant::OpenDB(dir);
    EXPECT_NE(dbMandant, nullptr);
    DMandant::CloseDB();
}

TEST_F(DMandantTest, AnUnattendedRunDoesNotOpenAPasswordProtectedClient)
{
    const QString dir = folder(QStringLiteral("ohneDialog"));
    CreateClient(dir);
    // Says that no messages may be shown, which is how an unattended run presents itself here.
    DMandant::Dienste.noErrMsg = [] { return true; };
    passwort = QStringLiteral("geheim");
    // The typed password would be right, so the refusal cannot come from a wrong input, only from
    // the dialog not being allowed.
    eingabe = passwort;
    EXPECT_THROW(DMandant::OpenDB(dir), Exception);
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(dialogs, 0) << "no dialog without dialogs";
    // Without a client password, or for an administrator, it opens unattended.
    for (const bool admin : {false, true}) {
        // Two runs: an ordinary user with an empty password, then an administrator with a password
        // set. Neither needs the dialog.
        user->fAdministrator = admin;
        passwort = admin ? QStringLiteral("geheim") : QString();
        DMandant::OpenDB(dir);
        EXPECT_NE(dbMandant, nullptr);
        DMandant::CloseDB();
    }
    EXPECT_EQ(dialogs, 0);
}

TEST_F(DMandantTest, AClientWithoutFiscalYearGetsTheCountersAndNoCorrectionRun)
{
    auto korrektur = std::make_shared<RecordingKorrektur>();
    JournalKorrektur = korrektur;
    std::vector<int32_t> counters;
    DMandant::Dienste.setKorrekturCounts = [&](int32_t a, int32_t b, int32_t c, int32_t d) { counters = {a, b, c, d}; };
    // Four different values, so a mix-up in the order of the arguments shows in the comparison
    // below.
    DMandant::DMandantConver2Count = 11;
    DMandant::DMandantConver2Count2013 = 12;
    DMandant::DMandantConver2CountEA = 13;
    DMandant::DMandantConver2Count2019 = 14;
    int init = 0, uninit = 0;
    DMandant::InitAktBuchungsjahr = [&] { ++init; };
    DMandant::UnInitAktBuchungsjahr = [&] { ++uninit; };
    const QString dir = folder(QStringLiteral("ohneJahr"));
    CreateClient(dir);

    DMandant::OpenDB(dir);
    EXPECT_EQ(counters, (std::vector<int32_t> {11, 12, 13, 14}));
    EXPECT_TRUE(korrektur->calls.isEmpty()) << korrektur->calls.join(u' ').toStdString();
    // There is no fiscal year to start with, so the hook for it is not called and the counters are
    // set instead.
    EXPECT_EQ(init, 0);
    // Inserted while the client is open. It does not affect this open any more, only the next one.
    InsertBuchungsjahr();
    DMandant::CloseDB();
    // The closing hook runs although the opening one did not, so it has to cope with having
    // nothing to undo.
    EXPECT_EQ(uninit, 1);

    // With a fiscal year: the fiscal-year hook and the numbered corrections, no counters.
    counters.clear();
    DMandant::OpenDB(dir);
    EXPECT_EQ(init, 1);
    EXPECT_TRUE(counters.empty());
    // The 0 is the argument alle as false.
    EXPECT_EQ(korrektur->calls, QStringList {QStringLiteral("DoDMandantConvert2(0)")});
    DMandant::CloseDB();
}

TEST_F(DMandantTest, TheClientPasswordIsAskedOncePerUserClientAndPassword)
{
    const QString dir = folder(QStringLiteral("pw"));
    CreateClient(dir);
    passwort = QStringLiteral("geheim");
    eingabe = passwort;
    struct Case {
        const char* step;
        const char* anmeldename;
        int32_t code;
        const char* passwort;
        bool admin;
        int dialogs; // total after the step
    };
    // The second pair of users would give the same concatenated key: each part counts on its own.
    const Case cases[] = {
        {"first open", "MAIER", 1, "geheim", false, 1},
        {"same user, client and password", "MAIER", 1, "geheim", false, 1},
        {"another password", "MAIER", 1, "anders", false, 2},
        {"another client", "MAIER", 2, "anders", false, 3},
        {"key AB12x", "AB", 12, "x", false, 4},
        {"key AB12x split otherwise", "AB1", 2, "x", false, 5},
        {"administrator", "CHEF", 3, "x", true, 5},
        {"no password", "HUBER", 4, "", false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        user->SAnmeldename(QString::fromLatin1(c.anmeldename));
        user->fAdministrator = c.admin;
        mandant->fCode = c.code;
        passwort = QString::fromLatin1(c.passwort);
        // The input is right in each case, so the counter depends only on whether the dialog was
        // shown.
        eingabe = passwort;
        DMandant::OpenDB(dir);
        // The expected number is the total so far. It stays at 1 in the second case although the
        // database was closed in between, so the confirmation outlasts a close.
        EXPECT_EQ(dialogs, c.dialogs);
        DMandant::CloseDB();
    }
}

TEST_F(DMandantTest, AWrongPasswordFailsTheOpenAndClosesWhatItOpened)
{
    const QString dir = folder(QStringLiteral("falsch"));
    CreateClient(dir);
    QStringList log;
    // Replaces every per-client object by a pair of functions that only write its name, with + for
    // created and - for freed. The name is captured by value because the loop variable changes.
    for (const QString& n : DMandant::MandantObjektNamen())
        DMandant::RegisterMandantObjekt(
            n, [&log, n] { log << u'+' + n; }, [&log, n] { log << u'-' + n; });
    auto taetigkeit = std::make_shared<RecordingTaetigkeit>();
    BenutzerTaetigkeit = taetigkeit;
    passwort = QStringLiteral("geheim");
    // Differs from the password above, so the dialog answers no and the open fails late, after the
    // objects exist and the user is logged in.
    eingabe = QStringLiteral("falsch");
    try {
        DMandant::OpenDB(dir);
        FAIL() << "opened with a wrong password";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Mandantenpasswort falsch!"));
    }
    // A failed open has to leave what a close leaves: no client, no record that serialises the
    // transactions, no dictionary in the list.
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_EQ(GetSerialRec(), nullptr);
    EXPECT_EQ(Dictionaries()->GetDictByName(QStringLiteral("Mandant")), nullptr);
    // Created in the designed order, freed in the order of the close.
    EXPECT_EQ(log.join(u' ').toStdString(),
              "+firmenStamm +mandantBenutzerEinstOutlook +mandantInland +mandantVorbild +mandantMerkmale "
              "+mandantFarben +mandantInfo +MandantSkontoEinstellung +MandantDivEinstellung +MandantDivEinstellung2 "
              "+mandantSystemeinstellung -mandantInfo -mandantVorbild -firmenStamm -mandantBenutzerEinstOutlook "
              "-mandantInland -MandantSkontoEinstellung -MandantDivEinstellung -MandantDivEinstellung2 "
              "-mandantSystemeinstellung -mandantMerkmale -mandantFarben");
    // The log-in recorded before the password was asked is taken back.
    EXPECT_TRUE(taetigkeit->calls.contains(QStringLiteral("Anmelden(0)")));
    // The change notification is given up last, after the user was logged off.
    EXPECT_EQ(taetigkeit->calls.last(), QStringLiteral("UnRegister"));
    EXPECT_TRUE(taetigkeit->calls.contains(QStringLiteral("Abmelden(0)")));

    // The folder opens again with the right password.
    eingabe = passwort;
    DMandant::OpenDB(dir);
    EXPECT_NE(dbMandant, nullptr);
    DMandant::CloseDB();
}

// Two ways to be refused at log-in, a locked database and activities still running, followed by
// one open that succeeds.
TEST_F(DMandantTest, TheLoginChecksLeaveTheCriticalSectionAlsoWhenLocked)
{
    const QString dir = folder(QStringLiteral("gesperrt"));
    CreateClient(dir);
    auto taetigkeit = std::make_shared<RecordingTaetigkeit>();
    BenutzerTaetigkeit = taetigkeit;
    struct Case {
        bool gesperrt;
        int lockedUsers;
        const char* message;
    };
    const Case cases[] = {
        {true, 0, "Datenbank ist gesperrt!"},
        {false, 1, "Sie können sich nicht erneut anmelden, weil folgende Tätigkeiten gerade ausgeführt werden:\r\nBuchen (Maier)"},
    };
    for (const Case& c : cases) {
        taetigkeit->calls.clear();
        taetigkeit->gesperrt = c.gesperrt;
        taetigkeit->lockedUsers = c.lockedUsers;
        try {
            DMandant::OpenDB(dir);
            FAIL() << c.message;
        } catch (const Exception& e) {
            // The expected text contains umlauts in a plain literal and is therefore read as
            // UTF-8.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        // The refusal comes before the user is recorded as logged in.
        EXPECT_FALSE(taetigkeit->calls.contains(QStringLiteral("Anmelden(0)")));
        // Entered once and left once, although an exception ends the checks. A missing
        // SetCritical(0) would leave the critical section held.
        EXPECT_EQ(taetigkeit->calls.count(QStringLiteral("SetCritical(1)")), 1);
        EXPECT_EQ(taetigkeit->calls.count(QStringLiteral("SetCritical(0)")), 1);
        EXPECT_EQ(dbMandant, nullptr);
    }
    taetigkeit->gesperrt = false;
    taetigkeit->lockedUsers = 0;
    taetigkeit->calls.clear();
    DMandant::OpenDB(dir);
    DMandant::CloseDB();
    // The lock check and the log-in both lie between SetCritical(1) and SetCritical(0). The
    // activities logged for later and the notification follow outside it, and the close takes the
    // log-in back before the notification.
    EXPECT_EQ(taetigkeit->calls,
              (QStringList {QStringLiteral("SetCritical(1)"), QStringLiteral("DBSperrePruefen"), QStringLiteral("Anmelden(0)"),
                            QStringLiteral("SetCritical(0)"), QStringLiteral("ExecuteLogged"), QStringLiteral("Register"),
                            QStringLiteral("Abmelden(0)"), QStringLiteral("UnRegister")}));
}

TEST_F(DMandantTest, AFolderWithANonAsciiNameIsCreated)
{
    // Umlaut, apostrophe and blank in one folder name, each a character that a path handed on as
    // text may lose or misread.
    const QString dir = folder(QStringLiteral("Müller's Daten"));
    DMandant::OpenDB(dir);
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Adresse.100")));
    DMandant::CloseDB();
}

TEST_F(DMandantTest, TheEnumerationTableAndMappingsFollowTheUnit)
{
    const QString dir = folder(QStringLiteral("enum"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    {
        DMandant::TDEnum e;
        e.SetKeyBaseShort(EIDTFormularHerkunft, QString());
        // Both statuses for a missing row are let through, so a lookup without result ends in the
        // ASSERT below and not in an error of the engine.
        e.GetPB()->SetStatusFilter({4, 9});
        e.GetPB()->Get(9);
        ASSERT_EQ(e.GetPB()->status(), 0);
        EXPECT_EQ(e.GetDictionary(), dbMandant);
        const int32_t id = e.d.Id;
        EXPECT_GE(id, EIDTFormularHerkunft);
    }
    // The block above has destroyed its record by now, so it does not outlive the database it was
    // read from.
    DMandant::CloseDB();
    int32_t base = -1;
    // The client is already closed: the mappings belong to the unit and stay until the units are
    // finalised.
    ASSERT_TRUE(IdentToEnumID(QStringLiteral("EIDTAbgangsart"), base));
    EXPECT_EQ(base, EIDTAbgangsart);
    ASSERT_TRUE(IdentToEnumID(QStringLiteral("EIDTZVModus"), base));
    EXPECT_EQ(base, EIDTZVModus);
    // Spelled alike but for case, each database's enumeration keeps its own base.
    ASSERT_TRUE(IdentToEnumID(QStringLiteral("EIDTExportArt"), base));
    EXPECT_EQ(base, EIDTExportArt);
    ASSERT_TRUE(IdentToEnumID(QStringLiteral("EIDTExportart"), base));
    EXPECT_EQ(base, DExpImpBase::EIDTExportart);
    FinalizeDataModelUnits();
    EXPECT_FALSE(IdentToEnumID(QStringLiteral("EIDTAbgangsart"), base));
    EXPECT_FALSE(IdentToEnumID(QStringLiteral("EIDTZVModus"), base));
    // TearDown finalises the units once more, so they are set up again to give it the state it
    // expects.
    InitializeDataModelUnits();
}

TEST_F(DMandantTest, PaymentLinesWithoutBankCodePassAndCustomSortTablesExist)
{
    const QString dir = folder(QStringLiteral("zv"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    TTable* t = dbMandant->GetTable(QStringLiteral("ZahlungsverkehrZeile"));
    ASSERT_NE(t, nullptr);
    // Both bank code fields must accept null, otherwise a payment line without a bank code could
    // not be stored.
    EXPECT_FALSE(t->GetFieldByName(QStringLiteral("AB_Code"))->GetIsNotNull());
    EXPECT_FALSE(t->GetFieldByName(QStringLiteral("AB_BANK_Code"))->GetIsNotNull());
    // The index numbers are valid only while the client is open: 0 or more here, and back to -1
    // after the close.
    EXPECT_GE(xAdresseBankCustomSort, 0);
    EXPECT_GE(xAdresseKontobewegungCustomSort, 0);
    EXPECT_NE(TBankCust::StaticClass()->GetTable(), nullptr);
    TBankCust a, b;
    // The sort value must survive a copy from one record to another, and 42 differs from the value
    // of a fresh record.
    a.SetCustomSort(42);
    a.AssignTo(&b);
    EXPECT_EQ(b.LCustomSort(), 42);
    DMandant::CloseDB();
    EXPECT_EQ(xAdresseBankCustomSort, -1);
}

TEST_F(DMandantTest, WithoutConversionServiceAMissingDatabaseIsNotCreated)
{
    // The service is taken away before the open. A missing database cannot be created without it,
    // and the open must fail and not leave an empty client.
    DMandant::ConvertService.reset();
    const QString dir = folder(QStringLiteral("ohneDienst"));
    EXPECT_THROW(DMandant::OpenDB(dir), EInOutError);
    EXPECT_EQ(dbMandant, nullptr);
}

// The export/import database is the quickest to create; it goes the same way to the engine.
TEST_F(DMandantTest, AFolderWithCharactersOutsideTheAnsiCodePageIsCreated)
{
    // The second name has letters that the Western code page lacks, so it survives only if the
    // path stays Unicode all the way to the file.
    for (const QString& n : {QStringLiteral("Müller's Daten"), QStringLiteral("Łódź € Daten")}) {
        const QString dir = folder(n);
        DExpImp::OpenDB(dir);
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("ExImKopf.300"))) << QDir(dir).entryList().join(u' ').toStdString();
        // Closed inside the loop, so that the next name gets its own creation.
        DExpImp::CloseDB();
    }
}

namespace {

// The system and program-global databases beside the client, with rows written through their
// layouts (no rules of the record classes take part).
class DMandantWithGlobals : public DMandantTest {
protected:
    void SetUp() override
    {
        // The base part comes first: it redirects the settings and initialises the units that the
        // two opens below need.
        DMandantTest::SetUp();
        // The system database is really created here, so it gets the actual conversion service;
        // the recording one serves the client only.
        DSystem::ConvertService = DSystemConvert::CreateConvertService();
        DSystem::OpenDB(folder(QStringLiteral("System")));
        DFibu::OpenDB(folder(QStringLiteral("Fibu")));
    }
    // Writes a system user and the program user that belongs to it under the same id. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    static int32_t InsertSBenutzer(const QString& anmeldename, bool fibu)
    {
        DSystemBase::TBaseSBenutzer u;
        u.ReInit();
        u.SAnmeldename(anmeldename);
        u.SName(anmeldename);
        u.fFibu = fibu;
        u.GetPB()->Insert();
        EXPECT_EQ(u.GetPB()->status(), 0);
        DFibuBase::TBasePBenutzer pb;
        pb.ReInit();
        pb.fSBenutzer_ID = u.fID;
        pb.GetPB()->Insert();
        EXPECT_EQ(pb.GetPB()->status(), 0);
        return u.fID;
    }
    // Adds the client's own row for a system user and needs the client open. A fiscal year of 0
    // means that the user has none selected.
    static void InsertMBenutzer(int32_t sBenutzerId, int32_t aktBuchungsjahr)
    {
        TBaseMBenutzer mb;
        mb.ReInit();
        mb.fSBenutzer_ID = sBenutzerId;
        mb.fAktbuchungsjahr_ID = aktBuchungsjahr;
        mb.GetPB()->Insert();
        EXPECT_EQ(mb.GetPB()->status(), 0);
    }
    template <class R>
    static bool Exists(int32_t id, void (R::*setKey)(int32_t))
    {
        // Takes the key setter as a member pointer, so one function serves tables that are looked
        // up by different fields. Status 4 is let through, since a missing row is a valid answer
        // here.
        R r;
        r.Init();
        (r.*setKey)(id);
        r.GetPB()->SetStatusFilter({4});
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    }
};

} // namespace

TEST_F(DMandantWithGlobals, AFolderHoldingAnotherDatabaseIsNeitherConvertedNorChanged)
{
    // Both are closed first, since their folders are about to be opened as clients and their file
    // sizes compared.
    DFibu::CloseDB();
    DSystem::CloseDB();
    for (const char* name : {"Fibu", "System"}) {
        SCOPED_TRACE(name);
        const QString dir = folder(QString::fromLatin1(name));
        // Name and size of every file directly in the folder, hidden ones too, sorted by name. A
        // new, missing, grown or shrunk file changes the list.
        const auto inhalt = [&dir] {
            QStringList l;
            for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                l << fi.fileName() + u':' + QString::number(fi.size());
            return l;
        };
        const QStringList vorher = inhalt();
        const int build = GetBuildCountInt(dir);
        // The build has to lie below that of the client. Otherwise the folder would be refused as
        // too new, and the check for its content would not be reached.
        ASSERT_LT(build, DMandant::Build);
        try {
            DMandant::OpenDB(dir);
            FAIL() << "opened another database as a client";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("enthält keine Mandanten-Datenbank"))) << e.Message().toStdString();
        }
        EXPECT_EQ(dbMandant, nullptr);
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(inhalt(), vorher);
        EXPECT_EQ(GetBuildCountInt(dir), build);
        // A backup folder would show that the conversion had begun before the folder was
        // recognised.
        EXPECT_FALSE(QDir(dir + QStringLiteral("Backup")).exists());
    }
    // The program-global database still opens as what it is.
    DSystem::OpenDB(folder(QStringLiteral("System")));
    DFibu::OpenDB(folder(QStringLiteral("Fibu")));
    DFibuBase::TBaseMandant m;
    m.GetPB()->SetStatusFilter({9});
    m.GetPB()->First();
    // The client list is empty: none of the refused opens has left a row in it.
    EXPECT_EQ(m.GetPB()->status(), 9);
}

TEST_F(DMandantWithGlobals, AutomaticUsersAreRemovedFromTheLastBackToTheFirstThatIsNone)
{
    const QString dir = folder(QStringLiteral("auto"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    const int32_t maier = InsertSBenutzer(QStringLiteral("MAIER"), true);
    // Named like an automatic user and without the right to book, but with a fiscal year. It lies
    // before AUTOFIBU and is therefore out of reach of the removal.
    const int32_t autoMitJahr = InsertSBenutzer(QStringLiteral("AUTO0"), false);
    // The name is that of an automatic user, but the right to book makes it the point where the
    // removal stops.
    const int32_t autoFibu = InsertSBenutzer(QStringLiteral("AUTOFIBU"), true);
    const int32_t auto1 = InsertSBenutzer(QStringLiteral("AUTO1"), false);
    const int32_t auto2 = InsertSBenutzer(QStringLiteral("AUTO2"), false);
    InsertMBenutzer(maier, 0);
    InsertMBenutzer(autoMitJahr, 5);
    InsertMBenutzer(autoFibu, 0);
    InsertMBenutzer(auto1, 0);
    InsertMBenutzer(auto2, 0);
    DMandant::CloseDB();

    // The removal is part of opening the client. From the back, AUTO2 and AUTO1 go, then AUTOFIBU
    // ends it.
    DMandant::OpenDB(dir);
    for (int32_t gone : {auto1, auto2}) {
        // A removed user has to go from three databases: the client's row, the system user and the
        // program user.
        EXPECT_FALSE(Exists<TBaseMBenutzer>(gone, &TBaseMBenutzer::SetKeySBenutzerID)) << gone;
        EXPECT_FALSE(Exists<DSystemBase::TBaseSBenutzer>(gone, &DSystemBase::TBaseSBenutzer::SetKeyID)) << gone;
        EXPECT_FALSE(Exists<DFibuBase::TBasePBenutzer>(gone, &DFibuBase::TBasePBenutzer::SetKeySBenutzerID)) << gone;
    }
    // The automatic user with the right to book ends the removal: the ones before it stay.
    for (int32_t kept : {maier, autoMitJahr, autoFibu}) {
        EXPECT_TRUE(Exists<TBaseMBenutzer>(kept, &TBaseMBenutzer::SetKeySBenutzerID)) << kept;
        EXPECT_TRUE(Exists<DSystemBase::TBaseSBenutzer>(kept, &DSystemBase::TBaseSBenutzer::SetKeyID)) << kept;
    }
    DMandant::CloseDB();
}

TEST_F(DMandantWithGlobals, TheClientKindIsRecordedInTheClientList)
{
    const QString dir = folder(QStringLiteral("art"));
    CreateClient(dir);
    struct Case {
        int32_t code;
        bool einAus;
        bool firma;
        const char* art;
    };
    // Code 999 gives DEMO whatever the mode. Otherwise the mode decides between EA and FIBU, and
    // without a company record the kind is empty, even though the last case has the mode set.
    const Case cases[] = {{999, false, true, "DEMO"}, {7, true, true, "EA"}, {8, false, true, "FIBU"}, {9, true, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DFibuBase::TBaseMandant row;
        row.ReInit();
        row.fCode = c.code;
        // None of the expected kinds is ALT, so each case, also the empty one, has to overwrite
        // the value.
        row.SArt(QStringLiteral("ALT"));
        row.GetPB()->Insert();
        ASSERT_EQ(row.GetPB()->status(), 0);
        // The fixture takes ownership of a copy, so the client in the log-in context is separate
        // from the row record of this loop.
        mandant.reset(static_cast<DFibuBase::TBaseMandant*>(row.CreateCopy()));
        TBaseFirma firma;
        firma.fEinAus_Modus = c.einAus;
        DMandant::Dienste.firmenStamm = [&firma, &c]() -> TBaseFirma* { return c.firma ? &firma : nullptr; };
        // When the open replaces the client record, the fixture takes the new one over. The check
        // below then reads that record and not the old copy.
        DMandant::AnmeldeKontext.setMandant = [this](std::unique_ptr<DFibuBase::TBaseMandant> m) { mandant = std::move(m); };
        DMandant::OpenDB(dir);
        DMandant::CloseDB();
        EXPECT_EQ(mandant->LArt(), QString::fromLatin1(c.art));
        DFibuBase::TBaseMandant stored;
        // Read afresh by its code: the kind has to be in the database as well as in the record
        // held in memory.
        stored.Init();
        stored.SetKeyCode(c.code);
        stored.GetPB()->Curr();
        EXPECT_EQ(stored.LArt(), QString::fromLatin1(c.art));
    }
}

TEST_F(DMandantTest, TheVATReturnPrinterAssignmentsMoveToTheNewFormOnce)
{
    const QString dir = folder(QStringLiteral("uva"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    // Adds one form of the same category and list for each code and returns its id, since the
    // assignments refer to the id and not to the code.
    const auto form = [](int32_t code) {
        TBaseFormular f;
        f.ReInit();
        f.SKategorie_Nr(fkUVA);
        f.fSprache_ID = 0;
        f.fListen_ID = 40;
        f.fCode = code;
        f.SVariante(QStringLiteral("UVA %1").arg(code));
        f.SHerkunft_Nr(fhStandard);
        f.GetPB()->Insert();
        EXPECT_EQ(f.GetPB()->status(), 0);
        return f.fID;
    };
    const int32_t f1 = form(1), f17 = form(17);
    // The tray of the following pages is one above that of the first page, so the two fields
    // cannot be mistaken for each other. The cast is needed because the addition yields an int.
    const auto zuordnung = [](int32_t formular, int32_t benutzer, const QString& drucker, int16_t schacht) {
        TBaseDruckerzuordnung z;
        z.ReInit();
        z.fFormular_ID = formular;
        z.fBenutzer_ID = benutzer;
        z.SFormulardrucker(drucker);
        z.fSchacht_Erste_Seite = schacht;
        z.fSchacht_Folgeseite = int16_t(schacht + 1);
        z.GetPB()->Insert();
        EXPECT_EQ(z.GetPB()->status(), 0);
    };
    // User 1 has an assignment for the old form only, user 2 for both. This covers a move to a
    // free place and one onto an existing row.
    zuordnung(f1, 1, QStringLiteral("Laser"), 2);
    zuordnung(f1, 2, QStringLiteral("Tinte"), 4);
    zuordnung(f17, 2, QStringLiteral("Alt"), 7);
    DMandant::CloseDB();

    // The year marks how far the move has come. At 2016 it is still due, and the open writes 2017
    // through the second function.
    int32_t jahr = 2016;
    DMandant::Dienste.uvaDruckerJahr = [&] { return jahr; };
    DMandant::Dienste.setUvaDruckerJahr = [&](int32_t j) { jahr = j; };
    DMandant::OpenDB(dir);
    EXPECT_EQ(jahr, 2017);
    // Returns printer and both trays in one text, or an empty text when the new form has no
    // assignment for the user.
    const auto read = [&](int32_t benutzer) {
        TBaseDruckerzuordnung z;
        z.Init();
        z.SetKeyFormularIDBenutzerID(f17, benutzer);
        z.GetPB()->SetStatusFilter({4});
        z.GetPB()->Curr();
        return z.GetPB()->status() == 0 ? QStringLiteral("%1/%2/%3").arg(z.LFormulardrucker()).arg(z.fSchacht_Erste_Seite).arg(z.fSchacht_Folgeseite)
                                        : QString();
    };
    EXPECT_EQ(read(1), QStringLiteral("Laser/2/3"));
    // The assignment from form 1 replaces "Alt" with its trays 7 and 8, so the older row of the
    // new form does not win.
    EXPECT_EQ(read(2), QStringLiteral("Tinte/4/5"));
    DMandant::CloseDB();
}

TEST_F(DMandantTest, TheCompanyTelephoneGivesTheOwnLocation)
{
    const QString dir = folder(QStringLiteral("tapi"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    // The id is kept outside the block, so the record itself is gone before the client closes.
    int32_t nationId = 0;
    {
        TBaseNation nation;
        nation.ReInit();
        nation.SInt_Telefonvorwahl(QStringLiteral("+43"));
        nation.GetPB()->Insert();
        ASSERT_EQ(nation.GetPB()->status(), 0);
        nationId = nation.fID;
    }
    DMandant::CloseDB();

    // The company is a plain local record. The service below hands out its address, so it must
    // live until the last open of this test.
    TBaseFirma firma;
    firma.fNation_ID = nationId;
    // No client list here: the kind of the client is not recorded.
    DMandant::AnmeldeKontext.mandant = []() -> DFibuBase::TBaseMandant* { return nullptr; };
    QString praefix;
    DMandant::Dienste.firmenStamm = [&firma]() -> TBaseFirma* { return &firma; };
    DMandant::Dienste.waehlPraefix = [] { return QStringLiteral("0"); };
    // The values the open passes on are caught in locals, so nothing is changed in the telephone
    // settings of the machine.
    DMandant::Dienste.setSystemWaehlPraefix = [&](const QString& p) { praefix = p; };
    QString land, ort;
    DMandant::Dienste.setTapiStandort = [&](const QString& l, const QString& o) {
        land = l;
        ort = o;
    };
    struct Case {
        const char* telefon;
        const char* land;
        const char* ort;
    };
    // Without a country code of its own the company's country gives it.
    const Case cases[] = {{"+49 (89) 123456", "49", "89"}, {"(0316) 123456", "43", "316"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.telefon);
        firma.STelefon(QString::fromLatin1(c.telefon));
        DMandant::OpenDB(dir);
        DMandant::CloseDB();
        EXPECT_EQ(praefix, QStringLiteral("0"));
        EXPECT_EQ(land, QString::fromLatin1(c.land));
        EXPECT_EQ(ort, QString::fromLatin1(c.ort));
    }
}

TEST_F(DMandantWithGlobals, ReplicationExcludesTablesByLevelAndTracksTheGlobalsWhenComplete)
{
    const QString dir = folder(QStringLiteral("rep"));
    CreateClient(dir);
    // Filled by loadMirrax with a new recorder at each load, so null means that replication was
    // not loaded.
    std::shared_ptr<RecordingMirrax> mirrax;
    int unloads = 0;
    TReplikationsStufe stufe = rsKeine;
    // Read at every open, so the test switches the level by assigning stufe in between.
    DMandant::Dienste.replikationsStufe = [&] { return stufe; };
    DMandant::Dienste.loadMirrax = [&] {
        mirrax = std::make_shared<RecordingMirrax>();
        return mirrax;
    };
    DMandant::Dienste.unloadMirrax = [&] { ++unloads; };

    DMandant::OpenDB(dir);
    EXPECT_EQ(mirrax, nullptr) << "no replication without a level";
    EXPECT_FALSE(DMandant::GetDBRepActive());
    DMandant::CloseDB();

    stufe = rsStammdaten;
    DMandant::OpenDB(dir);
    ASSERT_NE(mirrax, nullptr);
    EXPECT_TRUE(DMandant::GetDBRepActive());
    // At the level of master data only the client itself is tracked; the system and program-global
    // databases join at the complete level.
    EXPECT_EQ(mirrax->tracked, QStringList {QStringLiteral("Mandant")});
    EXPECT_TRUE(mirrax->configured.contains(QStringLiteral("TBaseJournalZeile:11")));
    EXPECT_TRUE(mirrax->configured.contains(QStringLiteral("TBaseSaldoMonat:10")));
    EXPECT_TRUE(mirrax->configured.contains(QStringLiteral("TBaseSaldoCache:11")));
    EXPECT_EQ(mirrax->calls, QStringList {QStringLiteral("StartRecording")});
    // 32 movement tables, 14 + 3 local and balance tables, 4 balance caches.
    EXPECT_EQ(mirrax->configured.size(), 32 + 17 + 4) << mirrax->configured.join(u' ').toStdString();
    // Keeps the recorder of this open, whose last call is read after the close.
    auto first = mirrax;
    DMandant::CloseDB();
    EXPECT_EQ(first->calls.last(), QStringLiteral("StopRecording"));
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(DMandant::GetDBRepActive());

    stufe = rsKomplett;
    DMandant::OpenDB(dir);
    EXPECT_EQ(mirrax->tracked, (QStringList {QStringLiteral("Mandant"), QStringLiteral("System"), QStringLiteral("Fibu")}));
    // The complete level leaves out only the four balance caches, so the movement and local tables
    // are no longer configured.
    EXPECT_EQ(mirrax->configured.size(), 4) << mirrax->configured.join(u' ').toStdString();
    DMandant::CloseDB();

    // A replica follows nobody.
    mirrax.reset();
    DMandant::SetIsReplica(true);
    DMandant::OpenDB(dir);
    EXPECT_EQ(mirrax, nullptr);
    EXPECT_FALSE(DMandant::GetSubcriberSupport()->IsNotReplica());
    // In a replica the program-global database goes under a name of its own, while the client
    // keeps its name.
    EXPECT_EQ(DMandant::GetSubcriberSupport()->MapDictionaryName(QStringLiteral("Fibu")), QStringLiteral("_Rep_Fibu"));
    EXPECT_EQ(DMandant::GetSubcriberSupport()->MapDictionaryName(QStringLiteral("Mandant")), QStringLiteral("Mandant"));
    EXPECT_TRUE(DMandant::GetSubcriberSupport()->IsLocalTable(dbMandant, dbMandant->GetTable(QStringLiteral("Formular"))));
    EXPECT_FALSE(DMandant::GetSubcriberSupport()->IsLocalTable(dbMandant, dbMandant->GetTable(QStringLiteral("Adresse"))));
    DMandant::CloseDB();
    // The flag belongs to the unit and not to the fixture, so it has to be taken back before the
    // next test.
    DMandant::SetIsReplica(false);
}

TEST_F(DMandantWithGlobals, EachUnitReadsItsOwnEnumerationTable)
{
    DExpImp::OpenDB(folder(QStringLiteral("ExpImp")));
    const QString dir = folder(QStringLiteral("enums"));
    CreateClient(dir);
    DMandant::OpenDB(dir);
    struct Case {
        const char* unit;
        std::function<TRecord*()> create;
        TDictionary* db;
    };
    // The table copies the dictionary pointers, so it can be built only after all four databases
    // are open.
    const Case cases[] = {
        {"System", [] { return new DSystem::TDEnum; }, DSystemBase::dbSystem},
        {"Fibu", [] { return new DFibu::TDEnum; }, DFibuBase::dbFibu},
        {"ExpImp", [] { return new DExpImp::TDEnum; }, DExpImpBase::dbExpImp},
        {"Mandant", [] { return new DMandant::TDEnum; }, dbMandant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        ASSERT_NE(c.db, nullptr);
        // The functions return a new record, which the loop owns from here on.
        std::unique_ptr<TRecord> e(c.create());
        EXPECT_EQ(e->GetDictionary(), c.db);
        e->GetPB()->SetStatusFilter({9});
        e->GetPB()->First();
        // Having the right dictionary is not enough: the table must also hold at least one row.
        EXPECT_EQ(e->GetPB()->status(), 0) << "no enumeration row";
    }
    DMandant::CloseDB();
}

TEST_F(DMandantTest, TheSettingsRowSerialisesTheTransactionsWhileTheClientIsOpen)
{
    const QString dir = folder(QStringLiteral("serial"));
    CreateClient(dir);
    std::unique_ptr<TBaseMandanteinstellungen> div;
    // Registers the object that holds the settings row. It is created during the open and freed by
    // the close, and it has to exist before it can serve as the lock.
    DMandant::RegisterMandantObjekt(
        QStringLiteral("MandantDivEinstellung"),
        [&] {
            div = std::make_unique<TBaseMandanteinstellungen>();
            div->ReInit();
            div->fEinstellung = 2;
            // The row may exist already, and a duplicate is then no failure: only a record with
            // this key is needed.
            div->GetPB()->SetStatusFilter({5});
            div->GetPB()->Insert();
        },
        [&] { div.reset(); });
    // Asked for at a time of the open's choosing. Before the object is created, the answer is
    // null.
    DMandant::Dienste.serialRec = [&]() -> TRecord* { return div.get(); };
    // A write transaction of the open itself runs behind the lock of that row.
    TRecord* lockedBy = nullptr;
    int16_t bias = 0;
    // An open without a fiscal year sets the counters, which gives the test a place to run a
    // transaction in the middle of the open.
    DMandant::Dienste.setKorrekturCounts = [&](int32_t, int32_t, int32_t, int32_t) {
        BeginTransaction();
        // Both values are taken inside the transaction, to show what holds while the open is still
        // running.
        lockedBy = GetSerialRec();
        bias = GetSerialWaitBias();
        EndTransaction();
    };
    DMandant::OpenDB(dir);
    EXPECT_EQ(GetSerialRec(), div.get());
    EXPECT_EQ(lockedBy, div.get());
    EXPECT_EQ(bias, 100);
    DMandant::CloseDB();
    // The close must withdraw the record before or together with freeing it, otherwise the engine
    // would keep a pointer to a destroyed object.
    EXPECT_EQ(GetSerialRec(), nullptr);
    EXPECT_EQ(div, nullptr);
}

TEST_F(DMandantTest, APassLeftByAFailedOpenStaysWithItsFolder)
{
    const QString alt = folder(QStringLiteral("alt"));
    const QString anderer = folder(QStringLiteral("anderer"));
    CreateClient(alt);
    CreateClient(anderer);
    // Only the first folder is marked as old, so only it has a pass pending.
    SetBuildCount(alt, 2269);
    // The open fails after the conversion, before the pass.
    bool scheitern = true;
    // The object is created after the conversion and before the third pass. Failing here leaves a
    // converted folder whose pass has not started.
    DMandant::RegisterMandantObjekt(
        QStringLiteral("firmenStamm"),
        [&] {
            if (scheitern)
                throw Exception(QStringLiteral("Firma fehlt"));
        },
        [] {});
    EXPECT_THROW(DMandant::OpenDB(alt), Exception);
    EXPECT_TRUE(convert->passes.empty());
    // The pending pass is recorded in the folder itself, not merely in the memory of the process.
    EXPECT_EQ(GetThirdPass(alt), 2269);
    scheitern = false;

    // Opened in the same process straight after the failure: a pass remembered globally would now
    // run on the wrong client.
    DMandant::OpenDB(anderer);
    DMandant::CloseDB();
    EXPECT_TRUE(convert->passes.empty()) << "the pass of one client ran in another";
    DMandant::OpenDB(alt);
    DMandant::CloseDB();
    // The pass runs once, in its own folder and with the old build, and the marker is then
    // cleared.
    EXPECT_EQ(convert->passes, std::vector<int> {2269});
    EXPECT_EQ(GetThirdPass(alt), -1);
}
