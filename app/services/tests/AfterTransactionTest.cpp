// Tasks queued inside a transaction: run once after the outermost commit, never after an abort,
// and run by the next process when the one that queued them was killed first.
//
// The crash cases start this test program again as the other workstation (the tests of
// AfterTransactionPlatz, which do nothing unless the parent's environment names the client).

#include "app/services/AfterTransaction.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/layouts/DMandantBase.h"
#include "tests/MandantTestDb.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

// Separates the name from the parameters, and the parameters from one another, in the stored text.
const QChar kAtFF(0x00FF);

// One recorded run of a task. The comparison lets whole vectors of calls be checked at once,
// including their order.
struct AtAufruf {
    QString name;
    QStringList params;
    bool operator==(const AtAufruf& o) const { return name == o.name && params == o.params; }
};

// googletest finds this function through the type's namespace and uses it in failure messages,
// which would otherwise show the raw bytes of the object.
void PrintTo(const AtAufruf& a, std::ostream* os) { *os << a.name.toStdString() << "(" << a.params.join(u'|').toStdString() << ")"; }

// The kind-11 records in the client, as (owner, text).
std::vector<std::pair<int32_t, QString>> atAufgabenSaetze()
{
    std::vector<std::pair<int32_t, QString>> saetze;
    TBaseBenutzerTaetigkeit t;
    t.GetPB()->SetStatusFilter({9});
    // The table also holds records of other kinds, such as the lock record of the "sperre" mode
    // below, so the walk keeps those of kind taAfterTransaction and stops at the first status
    // other than 0.
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
        if (t.LTaetigkeit_Nr() == taAfterTransaction)
            saetze.emplace_back(int32_t(t.fBenutzer_ID), t.LAny_Text().trimmed());
    return saetze;
}

// Combines a test database, a manager with five registered tasks and a log receiver. The
// registered procedures do no work: they append their name and parameters to aufrufe, from which
// the tests read what ran and in which order.
class AfterTransactionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr = std::make_unique<TAfterTransactionMgr>();
        // The user comes from the fixture, number 7, so no login is needed. The hook reads the
        // member at the time of the call.
        mgr->Hooks.aktuellerBenutzer = [this] { return benutzer; };
        mgr->Hooks.warten = [] { QThread::msleep(20); };
        // These three are registered as user-independent, the two after them as bound to a user.
        // The difference decides the owner in the record, the order of the run and whether a
        // database lock refuses the task.
        for (const char* n : {"EBNeuRechnen", "BJRECALCEB", "SaldenNeuRechnen"})
            registrieren(QString::fromLatin1(n), QStringLiteral("Beschreibung ") + QString::fromLatin1(n), true);
        registrieren(QStringLiteral("EBAUTOMATIC"), QStringLiteral("EB Berechnungsart ändern"), false);
        // The leading dash of this description matters: such a task runs without a log message.
        registrieren(QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN"), QStringLiteral("- OP Reservierte Steuer Pruefen -"), false);
        mgr->RegisterDBChangeNotification();
    }
    // Aborts first, while the manager still listens, so a test that ended inside a transaction
    // leaves nothing open. The manager is then destroyed explicitly because its procedures refer
    // to aufrufe, which is declared later and would otherwise be destroyed before it.
    void TearDown() override
    {
        AbortAnyTransaction();
        mgr.reset();
    }
    // The name is captured by value because the reference parameter is gone by the time the task
    // runs.
    void registrieren(const QString& name, const QString& beschreibung, bool unabhaengig)
    {
        mgr->RegisterProc([this, name](const QStringList& p) { aufrufe.push_back({name, p}); }, name, beschreibung, unabhaengig);
    }

    // The log messages as the protocol hears them.
    struct Empfaenger : TProtokollEmpfaengerBasis {
        explicit Empfaenger(QStringList& z) : TProtokollEmpfaengerBasis(ProtokollStufeStandard), ziel(z) { }
        void Empfangen(TDateTime, const QString& text, int) override { ziel << text; }
        QStringList& ziel;
    };

    qktest::MandantTestDb db;
    // Declared before empfaenger, which keeps a reference to it.
    QStringList log;
    Empfaenger empfaenger {log};
    std::unique_ptr<TAfterTransactionMgr> mgr;
    int32_t benutzer = 7;
    std::vector<AtAufruf> aufrufe;
};

using AfterTransaction = AfterTransactionFixture;

TEST(AfterTransactionText, StoredTextSplitsAtEverySeparator)
{
    struct Fall {
        QString text;
        QString name;
        QStringList params;
        QStringList ausgefuehrt;
    };
    const QString ff(kAtFF);
    // Each separator starts a new parameter, even an empty one: "A", separator, "x", separator
    // gives the name "A" and the parameters "x" and "". A text without a separator has no
    // parameters at all, yet its procedure receives a list with one empty string, which is why the
    // expected lists differ in the first case.
    const std::vector<Fall> faelle = {
        {QStringLiteral("SetBJToNull"), QStringLiteral("SetBJToNull"), {}, {QString()}},
        {QStringLiteral("A") + ff, QStringLiteral("A"), {QString()}, {QString()}},
        {QStringLiteral("A") + ff + QStringLiteral("x") + ff + QStringLiteral("Y z"), QStringLiteral("A"),
         {QStringLiteral("x"), QStringLiteral("Y z")}, {QStringLiteral("x"), QStringLiteral("Y z")}},
        {QStringLiteral("A") + ff + QStringLiteral("x") + ff, QStringLiteral("A"), {QStringLiteral("x"), QString()},
         {QStringLiteral("x"), QString()}},
        {ff + ff, QString(), {QString(), QString()}, {QString(), QString()}},
    };
    for (const Fall& f : faelle) {
        TAfterTransactionTaetigkeit t;
        QStringList bekommen;
        t.fProc = [&](const QStringList& p) { bekommen = p; };
        t.SetasString(f.text);
        EXPECT_EQ(t.fProcName, f.name) << f.text.toStdString();
        EXPECT_EQ(t.fParamList, f.params) << f.text.toStdString();
        // Joining the parts again must give the stored text unchanged, including separators at the
        // end.
        EXPECT_EQ(t.GetasString(), f.text);
        t.Execute();
        EXPECT_EQ(bekommen, f.ausgefuehrt) << f.text.toStdString();
    }
}

TEST(AfterTransactionText, FindRegisteredProcCopiesTheFirstEntryOfExactlyThatName)
{
    TAfterTransactionMgr mgr;
    int erster = 0, zweiter = 0;
    mgr.RegisterProc([&](const QStringList&) { ++erster; }, QStringLiteral("ChangeBJ"), QStringLiteral("eins"), true);
    mgr.RegisterProc([&](const QStringList&) { ++zweiter; }, QStringLiteral("ChangeBJ"), QStringLiteral("zwei"), false);
    // The name is compared with its case, and an unknown name gives a null pointer, not an
    // exception.
    EXPECT_EQ(mgr.FindRegisteredProc(QStringLiteral("changebj")), nullptr);
    auto t = mgr.FindRegisteredProc(QStringLiteral("ChangeBJ"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fbeschreibung, QStringLiteral("eins"));
    EXPECT_TRUE(t->fBenutzerunabhaengig);
    // The change touches the returned copy; the second lookup at the end still finds the
    // registered description.
    t->fbeschreibung = QStringLiteral("geändert");
    t->Execute();
    EXPECT_EQ(erster, 1);
    EXPECT_EQ(zweiter, 0);
    EXPECT_EQ(mgr.FindRegisteredProc(QStringLiteral("ChangeBJ"))->fbeschreibung, QStringLiteral("eins"));
}

TEST_F(AfterTransaction, RunAfterTheCommitInQueueOrderUserIndependentFirst)
{
    BeginTransaction();
    // Queued first but bound to a user, so it runs last. The two user-independent tasks keep their
    // order among themselves.
    mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("2024")});
    mgr->AddAfterTransaction(QStringLiteral("EBNeuRechnen"), QStringList());
    mgr->AddAfterTransaction(QStringLiteral("BJRECALCEB"), {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_EQ(mgr->QueuedCount(), 3);
    EndTransaction();

    // The empty list given for EBNeuRechnen arrives as one empty string, because the parameters
    // pass through the stored text.
    const std::vector<AtAufruf> erwartet = {
        {QStringLiteral("EBNeuRechnen"), {QString()}},
        {QStringLiteral("BJRECALCEB"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("EBAUTOMATIC"), {QStringLiteral("2024")}},
    };
    EXPECT_EQ(aufrufe, erwartet);
    EXPECT_EQ(log, (QStringList {QStringLiteral("Beschreibung EBNeuRechnen"), QStringLiteral("Beschreibung BJRECALCEB"),
                                 QStringLiteral("EB Berechnungsart ändern")}));
    EXPECT_TRUE(atAufgabenSaetze().empty());
    EXPECT_EQ(mgr->QueuedCount(), 0);

    // Run once: a later transaction runs nothing again.
    aufrufe.clear();
    // An empty transaction triggers the run again and would repeat a task that was left in the
    // queue or in the table.
    BeginTransaction();
    EndTransaction();
    EXPECT_TRUE(aufrufe.empty());
}

TEST_F(AfterTransaction, AnAbortDropsTheQueuedTasks)
{
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("1")});
    mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("2")});
    AbortTransaction();
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_EQ(mgr->QueuedCount(), 0);
    EXPECT_TRUE(atAufgabenSaetze().empty());

    BeginTransaction();
    EndTransaction();
    // Both variants are tried, so a record that survived the abort would show up as a call.
    mgr->ExecuteLoggedAfterTransaction(false);
    mgr->ExecuteLoggedAfterTransaction(true);
    EXPECT_TRUE(aufrufe.empty());
}

// Without the transaction listener nothing would ever run the task: it is refused before its
// record is written, so no queued record outlives the database.
TEST_F(AfterTransaction, WithoutTheTransactionListenerATaskIsRefusedAndNothingIsWritten)
{
    // Undoes the registration made in SetUp; the manager itself stays usable, and the refused call
    // leaves the transaction open for a normal end.
    mgr->UnRegisterDBChangeNotification();
    BeginTransaction();
    EXPECT_THROW(mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("1")}), Exception);
    EndTransaction();
    EXPECT_EQ(mgr->QueuedCount(), 0);
    EXPECT_TRUE(atAufgabenSaetze().empty());
    EXPECT_TRUE(aufrufe.empty());
}

TEST_F(AfterTransaction, NestedTransactionsRunOnlyAfterTheOutermostEnd)
{
    BeginTransaction();
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("x")});
    EndTransaction();
    EXPECT_TRUE(aufrufe.empty());
    // The record can already be read inside the open transaction. The inner end neither runs the
    // task nor removes it.
    EXPECT_EQ(atAufgabenSaetze().size(), 1u);
    EndTransaction();
    EXPECT_EQ(aufrufe, (std::vector<AtAufruf> {{QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("x")}}}));
    EXPECT_TRUE(atAufgabenSaetze().empty());
}

TEST_F(AfterTransaction, TheRecordCarriesOwnerNumberAndText)
{
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("1"), QStringLiteral("2")});
    mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("3")});
    mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), QStringList());
    const auto saetze = atAufgabenSaetze();
    ASSERT_EQ(saetze.size(), 3u);
    // Keyed by the stored text, since the order in which the records are read is not part of the
    // check.
    std::map<QString, int32_t> eigentuemer;
    for (const auto& [owner, text] : saetze)
        eigentuemer[text] = owner;
    EXPECT_EQ(eigentuemer[QStringLiteral("EBAUTOMATIC") + kAtFF + QStringLiteral("1") + kAtFF + QStringLiteral("2")], 7);
    EXPECT_EQ(eigentuemer[QStringLiteral("EBAUTOMATIC") + kAtFF + QStringLiteral("3")], 7);
    // The count is needed because operator[] creates an absent entry with the value 0, the very
    // owner expected in the next check. For owner 7 an absent record fails by itself.
    EXPECT_EQ(eigentuemer.count(QStringLiteral("SaldenNeuRechnen")), 1u);
    EXPECT_EQ(eigentuemer[QStringLiteral("SaldenNeuRechnen")], 0);
    // The numbers count per owner.
    TBaseBenutzerTaetigkeit t;
    t.GetPB()->SetStatusFilter({9});
    std::set<std::pair<int32_t, int32_t>> nummern;
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
        nummern.insert({int32_t(t.fBenutzer_ID), int32_t(t.fAny_ID)});
    // Two tasks of user 7 get the numbers 1 and 2, while the one of owner 0 starts again at 1. A
    // repeated number would merge in the set and leave fewer than three pairs.
    EXPECT_EQ(nummern, (std::set<std::pair<int32_t, int32_t>> {{0, 1}, {7, 1}, {7, 2}}));
    // Ends the test without running the three tasks.
    AbortTransaction();
}

TEST_F(AfterTransaction, TheListingNamesThisProcesssPendingTasksUnderTheHeading)
{
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("1")});
    mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), QStringList());
    mgr->AddAfterTransaction(QStringLiteral("BJRECALCEB"), QStringList());
    const QString kopf = QStringLiteral("Sie können sich nicht erneut anmelden, weil folgende Tätigkeiten gerade ausgeführt werden:");
    // The heading goes in through the same string that returns the list. The lines follow in run
    // order, so EBAUTOMATIC, queued first, comes last; user-independent tasks carry "allgemein: "
    // in front.
    QString info = kopf;
    mgr->GetAfterTransactionInfo(info, false, false);
    EXPECT_EQ(info, kopf + QStringLiteral("\r\nallgemein: Beschreibung SaldenNeuRechnen\r\nallgemein: Beschreibung BJRECALCEB"
                                          "\r\nEB Berechnungsart ändern"));
    // None of them is crashed, and listing runs nothing.
    QString crashed = QStringLiteral("x");
    // Starting with "x" shows that the text is cleared when there is nothing to list, so a heading
    // does not remain without entries.
    mgr->GetAfterTransactionInfo(crashed, true, true);
    EXPECT_EQ(crashed, QString());
    EXPECT_TRUE(aufrufe.empty());
    EndTransaction();
    EXPECT_EQ(aufrufe.size(), 3u);
    info = kopf;
    mgr->GetAfterTransactionInfo(info, true, false);
    EXPECT_EQ(info, QString());
}

TEST_F(AfterTransaction, ATextLongerThanTheFieldIsCutAtItsLength)
{
    // Together with the name and two separators this makes 16 + 1 + 1 + 1 + 1100 = 1119
    // characters, more than the 1023 that are stored.
    const QString lang(1100, u'x');
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("a"), lang});
    ASSERT_EQ(atAufgabenSaetze().size(), 1u);
    EXPECT_EQ(atAufgabenSaetze()[0].second.size(), 1023);
    EndTransaction();
    const QString name = QStringLiteral("SaldenNeuRechnen");
    ASSERT_EQ(aufrufe.size(), 1u);
    // The task receives what was stored, not what was passed: after 16 characters of name, two
    // separators and the "a", 1023 - 19 = 1004 of the 1100 characters remain.
    EXPECT_EQ(aufrufe[0].params, (QStringList {QStringLiteral("a"), QString(1023 - name.size() - 3, u'x')}));
}

TEST_F(AfterTransaction, ADashedDescriptionRunsWithoutLogMessage)
{
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN"), {QStringLiteral("4711"), QStringLiteral("1")});
    EndTransaction();
    EXPECT_EQ(aufrufe, (std::vector<AtAufruf> {{QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN"), {QStringLiteral("4711"), QStringLiteral("1")}}}));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(AfterTransaction, AnUnregisteredNameIsRefusedAndNothingIsWritten)
{
    BeginTransaction();
    // The name is looked up before anything is queued or written, so the open transaction is
    // unaffected and can end normally.
    EXPECT_THROW(mgr->AddAfterTransaction(QStringLiteral("GibtEsNicht"), QStringList()), Exception);
    EXPECT_EQ(mgr->QueuedCount(), 0);
    EXPECT_TRUE(atAufgabenSaetze().empty());
    EndTransaction();
}

TEST_F(AfterTransaction, AFailingTaskAbortsEndsTheProgramAndStaysForTheNextStart)
{
    TScriptedUiScope ui;
    // The scripted dialog expects this message once and answers it with OK; Pending() is 0
    // afterwards only if it was really shown.
    ui.services.ExpectMessage(QStringLiteral("Afa kaputt"), mrOk);
    int beendet = 0;
    // Stands in for ending the program, so the test process survives and can count the call.
    mgr->Hooks.fehlerBeenden = [&] { ++beendet; };
    mgr->RegisterProc([](const QStringList&) { throw Exception(QStringLiteral("Afa kaputt")); }, QStringLiteral("AfaAnlegen"),
                      QStringLiteral("Afa Datensätze für ein Buchungsjahr neu berechnen/anlegen"), true);
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("AfaAnlegen"), {QStringLiteral("2024")});
    try {
        // The commit itself succeeds; the exception comes from the task that runs after it and
        // leaves through EndTransaction to the caller.
        EndTransaction();
        FAIL() << "the failure was swallowed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Afa kaputt"));
    }
    EXPECT_EQ(beendet, 1);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(TransactionCount(), 0);
    // The record was committed together with the transaction that queued it, so the abort after
    // the failure does not remove it and a later start can find it.
    EXPECT_EQ(atAufgabenSaetze().size(), 1u);
}

TEST_F(AfterTransaction, TasksQueuedByARunningTaskRunInTheSameRun)
{
    // This task opens a transaction of its own while the run is in progress and queues a second
    // task in it. The second has to run before the outer EndTransaction returns. InsertBJ is
    // absent from the expected calls because its procedure does not record itself.
    mgr->RegisterProc(
        [this](const QStringList&) {
            BeginTransaction();
            mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("folge")});
            EndTransaction();
        },
        QStringLiteral("InsertBJ"), QStringLiteral("Buchungsjahrdatensatz einfügen"), true);
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("InsertBJ"), QStringList());
    EndTransaction();
    EXPECT_EQ(aufrufe, (std::vector<AtAufruf> {{QStringLiteral("SaldenNeuRechnen"), {QStringLiteral("folge")}}}));
    EXPECT_TRUE(atAufgabenSaetze().empty());
}

// ---------------------------------------------------------------------------------------------
// Another workstation on the same client, started as this test program again.

struct AtAuftrag {
    QString ordner;
    QString modus; // "aufgaben": queue two tasks and hang in the first; "sperre": hold the database lock
    QString marke;
};

// The folder variable acts as the switch. It is empty in a normal run of the test program, and the
// result is then nullopt.
std::optional<AtAuftrag> atAuftragAusUmgebung()
{
    const QString ordner = qEnvironmentVariable("QK_AT_ORDNER");
    if (ordner.isEmpty())
        return std::nullopt;
    return AtAuftrag {ordner, qEnvironmentVariable("QK_AT_MODUS"), qEnvironmentVariable("QK_AT_MARKE")};
}

class AfterTransactionZweiPlaetze : public AfterTransactionFixture {
protected:
    // The other process sleeps in an endless loop and would not end by itself. It is killed before
    // the base class cleans up, so it no longer uses the database folder.
    void TearDown() override
    {
        if (platz && platz->state() != QProcess::NotRunning) {
            platz->kill();
            platz->waitForFinished(30000);
        }
        AfterTransactionFixture::TearDown();
    }
    // Starts the other workstation and waits until it has done its part.
    void starten(const QString& modus)
    {
        // The marker lies beside the database folder, not in it, and carries the mode in its name.
        marke = db.folder() + QStringLiteral("../bereit-") + modus;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A sharded run hands these variables on. The child would then split its tests as well and
        // might leave out the one it was started for.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.insert(QStringLiteral("QK_AT_ORDNER"), db.folder());
        env.insert(QStringLiteral("QK_AT_MODUS"), modus);
        env.insert(QStringLiteral("QK_AT_MARKE"), marke);
        platz = std::make_unique<QProcess>();
        platz->setProcessEnvironment(env);
        platz->setProcessChannelMode(QProcess::ForwardedChannels);
        // On Linux this link leads to the running program, so the child is the same test binary
        // whatever directory it was started from.
        platz->start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                     {QStringLiteral("--gtest_filter=AfterTransactionPlatz.*")});
        ASSERT_TRUE(platz->waitForStarted(30000));
        QElapsedTimer t;
        t.start();
        // Ends when the marker appears, when the child exits early or after two minutes.
        // waitForFinished serves as the pause of 50 ms and also updates the process state that the
        // condition reads.
        while (!QFile::exists(marke) && platz->state() == QProcess::Running && t.elapsed() < 120000)
            platz->waitForFinished(50);
        ASSERT_TRUE(QFile::exists(marke)) << "the other workstation did not get ready";
    }
    // SIGKILL cannot be caught, so the child runs no destructor and no abort, just as in a crash.
    // Waiting for its end makes sure that the checks that follow see a dead process.
    void toeten()
    {
        ::kill(pid_t(platz->processId()), SIGKILL);
        ASSERT_TRUE(platz->waitForFinished(30000));
    }
    std::unique_ptr<QProcess> platz;
    QString marke;
};

TEST_F(AfterTransactionZweiPlaetze, TasksOfAKilledProcessRunOnceAtTheNextStart)
{
    // Returns while the child hangs in its first task. Neither task is finished, so both records
    // are still in the table.
    starten(QStringLiteral("aufgaben"));
    // While their process lives, its tasks are neither crashed nor run here.
    QString info = QStringLiteral("Kopf\r\n");
    mgr->GetAfterTransactionInfo(info, true, true);
    EXPECT_EQ(info, QString());
    mgr->ExecuteLoggedAfterTransaction(true);
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_EQ(atAufgabenSaetze().size(), 2u);

    toeten();
    const QString kopf = QStringLiteral("Aufgrund eines Absturzes werden nur folgende Tätigkeiten ausgeführt:\r\n");
    info = kopf;
    // The same call that gave an empty text while the child lived now lists both tasks, so it is
    // the death of the owning process that turns them into crashed ones.
    mgr->GetAfterTransactionInfo(info, true, true);
    EXPECT_EQ(info, kopf + QStringLiteral("allgemein: Beschreibung EBNeuRechnen\r\nEB Berechnungsart ändern"));
    // This process's own listing sees nothing: they are not its live tasks.
    QString eigen = QStringLiteral("x");
    mgr->GetAfterTransactionInfo(eigen, true, false);
    EXPECT_EQ(eigen, QString());

    // EBAUTOMATIC was queued for user 7 in the child, and this fixture uses the same user. The
    // user-independent task again comes first, although it was queued second.
    mgr->ExecuteLoggedAfterTransaction(true);
    EXPECT_EQ(aufrufe, (std::vector<AtAufruf> {{QStringLiteral("EBNeuRechnen"), {QStringLiteral("2024")}},
                                                {QStringLiteral("EBAUTOMATIC"), {QStringLiteral("9")}}}));
    EXPECT_TRUE(atAufgabenSaetze().empty());
    // A second call must find nothing, since the first one removed the records it ran.
    mgr->ExecuteLoggedAfterTransaction(true);
    EXPECT_EQ(aufrufe.size(), 2u);
}

TEST_F(AfterTransactionZweiPlaetze, AUserIndependentTaskIsRefusedWhileAnotherProcessHoldsTheDatabaseLock)
{
    starten(QStringLiteral("sperre"));
    BeginTransaction();
    try {
        mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), QStringList());
        FAIL() << "queued despite the database lock";
    } catch (const Exception& e) {
        // The second line is the text of the lock record that the child wrote, so the user learns
        // who holds the lock.
        EXPECT_EQ(e.Message(), QStringLiteral("Datenbank ist gesperrt!\r\nWartung durch PC2"));
    }
    // A user-bound task is not refused.
    mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("1")});
    // The refused call did not spoil the transaction: it ends normally and runs the one task that
    // was accepted.
    EndTransaction();
    EXPECT_EQ(aufrufe, (std::vector<AtAufruf> {{QStringLiteral("EBAUTOMATIC"), {QStringLiteral("1")}}}));

    // Once the holder is gone its lock no longer counts.
    toeten();
    aufrufe.clear();
    BeginTransaction();
    mgr->AddAfterTransaction(QStringLiteral("SaldenNeuRechnen"), QStringList());
    EndTransaction();
    EXPECT_EQ(aufrufe, (std::vector<AtAufruf> {{QStringLiteral("SaldenNeuRechnen"), {QString()}}}));
}

// The child's side of the two-workstation tests. It shares the fixture, but works on the parent's
// database instead of its own.
class AfterTransactionPlatz : public AfterTransactionFixture {
protected:
    // The skip comes before the base SetUp, so a normal run registers no manager here. In the
    // child the base class first sets up on its own test database; that one is then closed by
    // deleting dbMandant, and the parent's folder is opened in its place.
    void SetUp() override
    {
        auftrag = atAuftragAusUmgebung();
        if (!auftrag)
            GTEST_SKIP() << "started only by the two-workstation tests";
        AfterTransactionFixture::SetUp();
        AbortAnyTransaction();
        delete dbMandant;
        qktest::MandantTestDb::Oeffne(auftrag->ordner);
    }
    // Creates an empty file; the parent polls for its existence. It may be called only when the
    // state the parent relies on has been reached, because the parent continues at once.
    void bereit()
    {
        QFile f(auftrag->marke);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    std::optional<AtAuftrag> auftrag;
};

TEST_F(AfterTransactionPlatz, Arbeiten)
{
    if (auftrag->modus == QLatin1String("aufgaben")) {
        // The first task of the run never returns: the parent kills this process in it.
        mgr.reset();
        // A fresh manager is needed because the fixture's has EBNeuRechnen registered already, and
        // the first entry of a name wins: the hanging procedure would not be found. The user hook
        // and the listener have to be set again for the new object.
        mgr = std::make_unique<TAfterTransactionMgr>();
        mgr->RegisterProc(
            [this](const QStringList&) {
                // Reported from inside the task, thus after the commit, so the parent is sure to
                // find both records.
                bereit();
                for (;;)
                    QThread::sleep(1);
            },
            QStringLiteral("EBNeuRechnen"), QStringLiteral("Beschreibung EBNeuRechnen"), true);
        registrieren(QStringLiteral("EBAUTOMATIC"), QStringLiteral("EB Berechnungsart ändern"), false);
        mgr->Hooks.aktuellerBenutzer = [this] { return benutzer; };
        mgr->RegisterDBChangeNotification();
        BeginTransaction();
        // Queued first, but it waits behind the user-independent EBNeuRechnen, which hangs. This
        // one is therefore never started in the child.
        mgr->AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QStringLiteral("9")});
        mgr->AddAfterTransaction(QStringLiteral("EBNeuRechnen"), {QStringLiteral("2024")});
        EndTransaction();
        FAIL() << "the hanging task returned";
    } else if (auftrag->modus == QLatin1String("sperre")) {
        TBaseBenutzerTaetigkeit sperre;
        sperre.Init();
        sperre.STaetigkeit_Nr(taActiveUser);
        sperre.fBenutzer_ID = 0;
        sperre.fAny_ID = 1;
        // Ties the lock to this process: the parent's test shows that it stops counting once the
        // process is gone.
        sperre.fProcessUID = AfterTransactionProcessUID();
        sperre.SAny_Text(QStringLiteral("Wartung durch PC2"));
        sperre.GetPB()->Insert();
        // The key comes from the inserted record, so this must follow the Insert. The record is
        // then read again by that key, and the status is checked before the parent is told to go
        // on.
        sperre.SetKeyID(sperre.fID);
        sperre.GetPB()->Get(5 + 200);
        ASSERT_EQ(sperre.GetPB()->status(), 0);
        bereit();
        // The process has to stay alive, because a lock whose holder is gone no longer refuses
        // anything.
        for (;;)
            QThread::sleep(1);
    }
}

} // namespace
