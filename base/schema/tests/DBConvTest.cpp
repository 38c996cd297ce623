// Rebuilding a database folder from a newer schema: every record carried over through the field
// mapping, unchanged tables taken over, denormalised copies filled in, and a rebuild killed at any
// stage repaired and resumed without losing data.

#include "base/records/SSMkAccConv.h"
#include "base/records/SSMkAccDictRead.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccRepair.h"
#include "base/schema/DBConv.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "platform/WaitIndicator.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The opening comment line is needed: PrepareSchemaText puts the DEFINE of DataDir in its place,
// and the next statement uses that name. Weg and Leer exist in this version only; Weg gets a
// record and Leer stays empty, so that the two kinds of dropped table can be told apart.
const char* const V1 =
    "-- Mandant, first version\r\n"
    "CREATE DICTIONARY USING DataDir;\r\n"
    "CREATE TABLE Konto USING 'Konto.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), Name CHAR(20));\r\n"
    "CREATE TABLE Kunde USING 'Kunde.dat' (PRIMARY KEY (KUNDE_NR), KUNDE_NR INTEGER(4), Name CHAR(20), Alt INTEGER(4));\r\n"
    "CREATE TABLE Posten USING 'Posten.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), KontoNr INTEGER(4));\r\n"
    "CREATE TABLE Weg USING 'Weg.dat' (PRIMARY KEY (Id), Id INTEGER(4));\r\n"
    "CREATE TABLE Leer USING 'Leer.dat' (PRIMARY KEY (Id), Id INTEGER(4));\r\n";

// Against V1, Konto is unchanged and keeps its file. Kunde moves to Kunde2.dat with its key
// renamed, Name widened, Alt dropped and Ort added. Posten moves to Posten2.dat and gains
// KontoName, which the foreign key fills from Konto.Name.
const char* const V2 =
    "-- Mandant, second version\r\n"
    "CREATE DICTIONARY USING DataDir;\r\n"
    "CREATE TABLE Konto USING 'Konto.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), Name CHAR(20));\r\n"
    "CREATE TABLE Kunde USING 'Kunde2.dat' (PRIMARY KEY (KUNDENNR), KUNDENNR INTEGER(4), Name CHAR(30), Ort CHAR(20));\r\n"
    "CREATE TABLE Posten USING 'Posten2.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), KontoNr INTEGER(4), KontoName CHAR(20));\r\n"
    "CREATE FOREIGN KEY PK Posten (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (KontoName := Name);\r\n";

// Must be at least 10, because the "@record" stage dies at the tenth Kunde record, and a smaller
// number would never reach it.
const int Kunden = 30;

// Stops the process dead (no unwinding, no undo) when the wait display shows a given text.
class TKillingWait : public TWaitIndicator {
public:
    explicit TKillingWait(QString text) : fText(std::move(text)) { }
    void Init(int64_t, int64_t, const QString& text) override { check(text); }
    void Info(int64_t, const QString& text) override { check(text); }
    void InfoLazy(const QString& text, int64_t) override { check(text); }

private:
    void check(const QString& text)
    {
        // Every string starts with the empty string, so without the first test the "@" stages,
        // which pass an empty text, would die at the first caption. Exit code 42 tells the parent
        // that the wanted stage was reached; 0 and 1 stand for a finished and a failed rebuild.
        if (!fText.isEmpty() && text.startsWith(fText))
            _exit(42);
    }
    QString fText;
};

class DBConvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = tmp.path() + QStringLiteral("/res/");
        QDir().mkpath(module);
        // Module() hands out a pointer into this array, so it has to be a member that stays
        // unchanged during the test; a temporary would leave the handle dangling.
        moduleBytes = module.toUtf8();
        dir = tmp.path() + QStringLiteral("/Mandant/");
        SetSchema(V1);
    }
    // A test that fails halfway may leave a transaction open, and it would then reach into the
    // next test of the same process.
    void TearDown() override { AbortAnyTransaction(); }

    // Overwrites the one schema resource, so the next MakeDict call compiles the new text.
    // Switching from V1 to V2 between two calls is how the tests bring about a rebuild.
    void SetSchema(const char* text) { qktest::writeAll(module + QStringLiteral("sqlMandant"), QByteArray(text)); }
    TModuleHandle Module() const { return moduleBytes.constData(); }

    // Inserts one record, addressing the fields by name and giving the values as text. Fields not
    // listed keep what ReInit left in them.
    static void Put(TDictionary* d, const QString& table, const QList<QPair<QString, QString>>& values)
    {
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTable(d->GetTable(table));
        TRecord* rec = na.GetDataRec();
        rec->ReInit();
        for (const auto& [f, v] : values)
            na.CreateValue(f)->SetAsString(v);
        rec->GetPB()->Insert();
    }

    // The rows of a table in key order, fields joined by "|".
    static QStringList Rows(TDictionary* d, const QString& table, const QStringList& fields)
    {
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTable(d->GetTable(table));
        TRecord* rec = na.GetDataRec();
        rec->GetPB()->InclStatusFilter({9});
        QStringList out;
        // The walk ends at the first status other than 0, whichever it is; if First already
        // reports one, the result is an empty list.
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
            QStringList cols;
            // Trimming keeps blanks at the ends of a value out of the comparison. An empty last
            // field still leaves its bar, as in "1|Kunde 1|".
            for (const QString& f : fields)
                cols.append(na.CreateValue(f)->GetAsString().trimmed());
            out.append(cols.join(u'|'));
        }
        return out;
    }

    // The first version with its data.
    void BuildV1()
    {
        MakeDict(Module(), QStringLiteral("Mandant"), dir);
        // The repair tests read this 1 back through GetBuildCount to see that the first version is
        // in force again.
        SetBuildCount(dir, 1);
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Mandant"), dir, 0));
        Put(d.get(), QStringLiteral("Konto"), {{QStringLiteral("Nr"), QStringLiteral("1")}, {QStringLiteral("Name"), QStringLiteral("Kasse")}});
        Put(d.get(), QStringLiteral("Konto"), {{QStringLiteral("Nr"), QStringLiteral("2")}, {QStringLiteral("Name"), QStringLiteral("Bank")}});
        // Alt is ten times the key, so the kill test can work out the last row as "30|300" and see
        // that no field was mixed up.
        for (int i = 1; i <= Kunden; ++i)
            Put(d.get(), QStringLiteral("Kunde"),
                {{QStringLiteral("KUNDE_NR"), QString::number(i)}, {QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i)},
                 {QStringLiteral("Alt"), QString::number(i * 10)}});
        // KontoNr is i % 2 + 1, so Posten 1 to 4 point at Konto 2, 1, 2, 1. The names expected
        // later alternate in the same way: Bank, Kasse, Bank, Kasse.
        for (int i = 1; i <= 4; ++i)
            Put(d.get(), QStringLiteral("Posten"),
                {{QStringLiteral("Nr"), QString::number(i)}, {QStringLiteral("KontoNr"), QString::number(i % 2 + 1)}});
        Put(d.get(), QStringLiteral("Weg"), {{QStringLiteral("Id"), QStringLiteral("7")}});
        // The dictionary is released before CloseUnused, since one still held here would count as
        // used. The rebuild that follows moves and replaces its files.
        d.reset();
        Dictionaries()->CloseUnused();
    }

    // Every record of the first version, in the second version's form.
    void ExpectV2Data()
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Mandant"), dir, 0));
        EXPECT_EQ(Rows(d.get(), QStringLiteral("Konto"), {QStringLiteral("Nr"), QStringLiteral("Name")}),
                  (QStringList {QStringLiteral("1|Kasse"), QStringLiteral("2|Bank")}));
        const QStringList kunden = Rows(d.get(), QStringLiteral("Kunde"),
                                        {QStringLiteral("KUNDENNR"), QStringLiteral("Name"), QStringLiteral("Ort")});
        // The size is asserted before the loop because kunden[i - 1] needs every row to be there.
        // A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(kunden.size(), Kunden);
        // A single arg() call replaces both %1 markers, giving "7|Kunde 7|" for i = 7. Nothing
        // follows the last bar because Ort is new in V2 and has no source field.
        for (int i = 1; i <= Kunden; ++i)
            EXPECT_EQ(kunden[i - 1], QStringLiteral("%1|Kunde %1|").arg(i));
        // KontoName was never stored in V1. Posten 1 has KontoNr 2 and must therefore show "Bank",
        // which proves that the denormalised copy was looked up during the conversion.
        EXPECT_EQ(Rows(d.get(), QStringLiteral("Posten"),
                       {QStringLiteral("Nr"), QStringLiteral("KontoNr"), QStringLiteral("KontoName")}),
                  (QStringList {QStringLiteral("1|2|Bank"), QStringLiteral("2|1|Kasse"), QStringLiteral("3|2|Bank"),
                                QStringLiteral("4|1|Kasse")}));
        EXPECT_EQ(d->GetTable(QStringLiteral("Weg")), nullptr);
        d.reset();
        Dictionaries()->CloseUnused();
        EXPECT_FALSE(QDir(dir + QStringLiteral("Backup")).exists());
        // A finished rebuild leaves no pending work in the state file: nothing to delete, nothing
        // to fetch back from the backup and no converted file waiting to be taken over.
        TDBState s(dir);
        s.Read();
        EXPECT_TRUE(s.complete());
        EXPECT_TRUE(s.FilesToDelete().isEmpty());
        EXPECT_TRUE(s.FilesInBackup().isEmpty());
        EXPECT_TRUE(s.FilesAreNew().isEmpty());
        // Only the files whose names changed between the versions are checked here; Konto.dat has
        // the same name in both and must stay.
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Posten.dat")));
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Kunde.dat")));
    }

    qktest::TempFolder tmp;
    QString module;
    QByteArray moduleBytes;
    QString dir;
};

} // namespace

TEST_F(DBConvTest, SchemaTextFirstLineGivesWayToTheFolder)
{
    // The comment text goes but its line break stays, so later lines keep their numbers. The
    // folder loses its closing slash, and the apostrophe in b'c is doubled because the path stands
    // inside a quoted literal.
    EXPECT_EQ(PrepareSchemaText(QStringLiteral("-- x\r\nCREATE;"), QStringLiteral("/a/b'c/")),
              QStringLiteral("DEFINE DataDir = '/a/b''c';\r\nCREATE;"));
    // Without a leading comment nothing is removed: the DEFINE goes in front on the same line,
    // which again keeps the line count.
    EXPECT_EQ(PrepareSchemaText(QStringLiteral("CREATE;"), QStringLiteral("/d/")),
              QStringLiteral("DEFINE DataDir = '/d';CREATE;"));
    // The resource was written as "sqlMandant", so this call also shows that the name is found
    // without regard to case.
    EXPECT_EQ(LoadSchemaResource(Module(), QStringLiteral("MANDANT")), QString::fromLatin1(V1));
    EXPECT_THROW(LoadSchemaResource(Module(), QStringLiteral("Fehlt")), Exception);
}

// Older schema texts open with more than one comment line; only the first gives way to the folder.
TEST_F(DBConvTest, ASchemaTextWithSeveralCommentLinesBuildsItsDictionary)
{
    SetSchema("-- Mandant, an older version\r\n-- second comment line\r\n-- third\r\n"
              "CREATE DICTIONARY USING DataDir;\r\n"
              "CREATE TABLE Konto USING 'Konto.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), Name CHAR(20));\r\n");
    // The DEFINE takes the place of line one. Lines two and three are still comments when the
    // compiler reads them, and it has to pass over both to reach CREATE DICTIONARY.
    MakeDict(Module(), QStringLiteral("Mandant"), dir);
    EXPECT_TRUE(TDBState::HasDB(dir));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Konto.dat")));
}

// A text of comments only (an empty or truncated schema file) used to dereference a state never made.
TEST_F(DBConvTest, ASchemaTextWithoutADictionaryIsRefusedWithAMessage)
{
    SetSchema("-- Mandant\r\n-- nothing but comments\r\n");
    try {
        MakeDict(Module(), QStringLiteral("Mandant"), dir);
        FAIL() << "a text without CREATE DICTIONARY was accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("CREATE DICTIONARY fehlt"))) << e.Message().toStdString();
    }
    // The refusal must leave the folder without a database, so that a later call with a proper
    // schema starts as if for a new folder.
    EXPECT_FALSE(TDBState::HasDB(dir));
}

TEST_F(DBConvTest, ANewFolderIsCreatedWithoutBackup)
{
    MakeDict(Module(), QStringLiteral("Mandant"), dir);
    EXPECT_TRUE(TDBState::HasDB(dir));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Kunde.dat")));
    // There was no older database to set aside, so the Backup folder must not appear, not even
    // empty.
    EXPECT_FALSE(QDir(dir + QStringLiteral("Backup")).exists());
    TDBState s(dir);
    s.Read();
    EXPECT_TRUE(s.complete());
    EXPECT_TRUE(s.FilesToDelete().isEmpty());
}

// Records how the wait display is started and what it is told while it runs.
class TRecordingWait : public TWaitIndicator {
public:
    void Start() override
    {
        // Starts may nest, and only the step from 0 to 1 counts as an outer one. Two nested waits
        // give outerStarts 1, while two waits one after the other give 2, which the test below
        // refuses.
        if (depth++ == 0)
            ++outerStarts;
    }
    void Stop() override { --depth; }
    void Init(int64_t, int64_t, const QString& text) override { told(text); }
    void Info(int64_t, const QString& text) override { told(text); }
    int depth = 0;
    int outerStarts = 0;
    QStringList shown, lost;

private:
    // A caption that arrives while no wait is running goes to lost, where the test can tell it
    // from one the user would have seen.
    void told(const QString& text) { (depth > 0 ? shown : lost).append(text); }
};

TEST_F(DBConvTest, BuildingAndRebuildingRunUnderOneWaitThatShowsTheirCaptions)
{
    // The order matters: V1 meets an empty folder and builds it, and V2 then finds that database
    // in place, which makes the second round a rebuild.
    for (const char* schema : {V1, V2}) {
        SCOPED_TRACE(schema == V1 ? "new folder" : "rebuild");
        SetSchema(schema);
        TRecordingWait wait;
        // The earlier indicator is kept and put back before the round ends, because wait is a
        // local object and the process-wide setting must not outlive it.
        TWaitIndicator* before = SetWaitIndicator(&wait);
        MakeDict(Module(), QStringLiteral("Mandant"), dir);
        SetWaitIndicator(before);
        EXPECT_EQ(wait.outerStarts, 1);
        EXPECT_EQ(wait.depth, 0);
        EXPECT_TRUE(wait.lost.isEmpty()) << wait.lost.join(u'|').toStdString();
        EXPECT_TRUE(wait.shown.contains(QStringLiteral("Datenbank erstellen")));
    }
}

TEST_F(DBConvTest, RebuildCarriesEveryRecordIntoTheNewVersion)
{
    BuildV1();
    SetSchema(V2);
    TConvertProxy proxy;
    QStringList events;
    // The flag arrives as true and is left alone. Only Weg may be reported; Leer is dropped as
    // well but holds no record.
    proxy.onLostTable = [&](TRecord* o, TRecord*, bool& d) {
        events.append(QStringLiteral("lost ") + o->GetTableName());
        EXPECT_TRUE(d);
    };
    // The question mark keeps these entries apart from the "convert " and "lost " entries that the
    // checks below search for.
    proxy.onCheckSecond = [&](TRecord*, TRecord* n, bool&) { events.append(QStringLiteral("second? ") + n->GetTableName()); };
    // The field mapping must already be set when this callback runs, since here a caller can still
    // adjust it before records are copied.
    proxy.onBeforeConvert = [&](TRecord*, TRecord* n, bool&) {
        events.append(QStringLiteral("convert ") + n->GetTableName());
        ASSERT_NE(proxy.FieldMapping, nullptr);
    };
    int completed = 0;
    proxy.onCompleted = [&] { ++completed; };
    MakeDictWithConv(Module(), QStringLiteral("Mandant"), dir, &proxy);
    EXPECT_EQ(completed, 1);
    // Konto is unchanged: taken over without reading a record
    EXPECT_FALSE(events.contains(QStringLiteral("convert Konto")));
    EXPECT_TRUE(events.contains(QStringLiteral("convert Kunde")));
    EXPECT_TRUE(events.contains(QStringLiteral("convert Posten")));
    // filter() keeps the entries containing "lost ", so this compares the full list of reported
    // tables and would also fail on a second one.
    EXPECT_EQ(events.filter(QStringLiteral("lost ")), QStringList {QStringLiteral("lost Weg")});
    ExpectV2Data();
}

TEST_F(DBConvTest, ConversionIntoAnotherFolderLeavesTheOldDatabaseAlone)
{
    BuildV1();
    const QString target = tmp.path() + QStringLiteral("/Neu/");
    SetSchema(V2);
    // The target folder holds no database yet, so MakeDict only creates empty tables of the second
    // version. The records move later, in the explicit ConvertDict call.
    MakeDict(Module(), QStringLiteral("Mandant"), target);
    std::unique_ptr<THelperDictionary> oldDict(THelperDictionary::CreateEx(QStringLiteral("Old"), dir, -2, false, 0));
    std::unique_ptr<THelperDictionary> newDict(THelperDictionary::CreateEx(QStringLiteral("New"), target, 0, false, 0));
    QStringList lost;
    TConvertProxy proxy;
    int converted = 0;
    proxy.onBeforeConvert = [&](TRecord*, TRecord*, bool&) { ++converted; };
    ConvertDict(oldDict.get(), newDict.get(), lost, true, true, &proxy);
    // The three are Konto, Kunde and Posten. Weg and Leer have no counterpart in the new
    // dictionary and so never reach this callback.
    EXPECT_EQ(converted, 3); // force: also the unchanged table record by record
    EXPECT_EQ(lost, QStringList {QStringLiteral("Weg")}); // the empty "Leer" is never reported
    EXPECT_EQ(Rows(newDict.get(), QStringLiteral("Kunde"), {QStringLiteral("KUNDENNR")}).size(), Kunden);
    // The source is read again after the conversion: all 30 records under the old field name show
    // that it was copied from, not moved.
    EXPECT_EQ(Rows(oldDict.get(), QStringLiteral("Kunde"), {QStringLiteral("KUNDE_NR")}).size(), Kunden);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Posten.dat")));
}

TEST_F(DBConvTest, ARecordErrorWithoutQuestionsUndoesTheRebuild)
{
    BuildV1();
    SetSchema(V2);
    TConvertProxy proxy;
    // Throws at the first Kunde record, when the new files have already been created and the
    // rebuild is under way. No question is answered here, so the error must come out of
    // MakeDictWithConv with its own type.
    proxy.onBeforeFirst = [](TRecord* o, TRecord*, bool&) {
        if (o->GetTableName() == QLatin1String("Kunde"))
            throw EConvertError(QStringLiteral("kaputt"));
    };
    EXPECT_THROW(MakeDictWithConv(Module(), QStringLiteral("Mandant"), dir, &proxy), EConvertError);
    // the table's transaction went with the failure, the old database is back as it was
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(GetBuildCount(dir), 1);
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Mandant"), dir, 0));
    // Alt exists only in the first version, so reading it shows that the old catalogue is back and
    // not merely the old data file.
    EXPECT_EQ(Rows(d.get(), QStringLiteral("Kunde"), {QStringLiteral("KUNDE_NR"), QStringLiteral("Alt")}).size(), Kunden);
    EXPECT_EQ(Rows(d.get(), QStringLiteral("Weg"), {QStringLiteral("Id")}), QStringList {QStringLiteral("7")});
    // Posten2.dat belongs to the second version alone; undoing the rebuild has to remove the new
    // files as well as bring back the old ones.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Posten2.dat")));
}

// The rebuild runs in a child process that dies at the stage; the folder is then repaired by
// reading its build number and the rebuild started again.
class DBConvKillTest : public DBConvTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(DBConvKillTest, AKilledRebuildIsRepairedAndResumedWithoutLoss)
{
    BuildV1();
    SetSchema(V2);
    const QString stage = QString::fromUtf8(GetParam());
    // The rebuild needs a process of its own, because a real kill leaves no chance to clean up.
    // The child works on the same folder, while the parent's memory stays untouched.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A stage that begins with "@" names a callback below, and any other stage is the start of
        // a caption. The empty text switches the caption check off for the former.
        TKillingWait killer(stage.startsWith(u'@') ? QString() : stage);
        SetWaitIndicator(&killer);
        TConvertProxy proxy;
        int records = 0;
        proxy.onBeforeFirst = [&](TRecord* o, TRecord*, bool&) {
            // The counter stands last in the condition, so only Kunde records raise it. The
            // process dies before the tenth is converted, with nine already handled.
            if (stage == QLatin1String("@record") && o->GetTableName() == QLatin1String("Kunde") && ++records == 10)
                _exit(42);
        };
        proxy.onBeforeSecond = [&](TRecord*, TRecord*, bool&) {
            if (stage == QLatin1String("@second"))
                _exit(42);
        };
        proxy.onCompleted = [&] {
            if (stage == QLatin1String("@completed"))
                _exit(42);
        };
        // No exception may leave this block: it would unwind into the test runner inside the
        // child, which would then carry on with the remaining tests as a second process.
        try {
            MakeDictWithConv(Module(), QStringLiteral("Mandant"), dir, &proxy);
        } catch (...) {
            _exit(1);
        }
        // Reached only if the stage never came up. The parent expects 42 and then reports that
        // stage by name.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // False if a signal ended the child, so a crash is not mistaken for the planned kill.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42) << "the stage was not reached: " << stage.toStdString();

    // The next access repairs: the old version is readable again, nothing is lost.
    EXPECT_EQ(GetBuildCount(dir), 1);
    {
        TDBState s(dir);
        s.Read();
        EXPECT_TRUE(s.complete());
        EXPECT_TRUE(s.FilesToDelete().isEmpty());
        EXPECT_TRUE(s.FilesInBackup().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Konto.dat")));
    // Holds at every stage, but for two reasons: either the old file is back, or the converted one
    // was put under the old name until the rebuild resumes.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Kunde.dat")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Posten.dat")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Weg.dat")));

    // Until a table was converted completely, the old version holds all its records.
    const bool kundeConverted = stage == QLatin1String("Kopiere 'Konto.dat'") || stage == QLatin1String("@second")
        || stage == QLatin1String("@completed");
    {
        TDBState s(dir);
        s.Read();
        // the converted file went back to the old name; the entry remembers it for the resume
        EXPECT_EQ(s.IsNew(QStringLiteral("Kunde2.dat")), kundeConverted);
        // The new name must be free again, otherwise the resumed rebuild would meet a leftover
        // file where it wants to put the converted table.
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Kunde2.dat")));
    }
    // Once converted, Kunde.dat has the record layout of the second version and cannot be read
    // through the first version's catalogue, so the old rows are compared only before that point.
    if (!kundeConverted) {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Mandant"), dir, 0));
        const QStringList kunden = Rows(d.get(), QStringLiteral("Kunde"), {QStringLiteral("KUNDE_NR"), QStringLiteral("Alt")});
        ASSERT_EQ(kunden.size(), Kunden);
        EXPECT_EQ(kunden.last(), QStringLiteral("%1|%2").arg(Kunden).arg(Kunden * 10));
        d.reset();
        Dictionaries()->CloseUnused();
    }

    // Resumed, the rebuild ends with every record in the new version; a table converted before
    // the kill is taken over, not converted a second time.
    TConvertProxy proxy;
    int kundeRuns = 0;
    // Adds 1 for each conversion started for Kunde, so a table wrongly converted twice shows up as
    // 1 where 0 is expected, or as 2 where 1 is.
    proxy.onBeforeConvert = [&](TRecord*, TRecord* n, bool&) { kundeRuns += n->GetTableName() == QLatin1String("Kunde"); };
    MakeDictWithConv(Module(), QStringLiteral("Mandant"), dir, &proxy);
    EXPECT_EQ(kundeRuns, kundeConverted ? 0 : 1);
    SetBuildCount(dir, 2);
    ExpectV2Data();
}

// The entries are caption beginnings or "@" callbacks. A new stage that falls after the conversion
// of Kunde must also be added to kundeConverted in the test. The names come from the index, Stage0
// to Stage8, because test names may not contain the blanks and quotes of the captions.
INSTANTIATE_TEST_SUITE_P(Stages, DBConvKillTest,
                         ::testing::Values("Sichere Datenbank:", "Verschiebe Kunde.dat", "Tabelle 'Posten'",
                                           "Datenbank wiederherstellen:", "@record", "Reorganisiere 'Kunde'",
                                           "Kopiere 'Konto.dat'", "@second", "@completed"),
                         [](const auto& info) { return "Stage" + std::to_string(info.index); });

TEST_F(DBConvTest, ATemplateFolderIsClonedAndTheDataConvertedIntoIt)
{
    BuildV1();
    SetSchema(V2);
    const QString tmpl = tmp.path() + QStringLiteral("/Vorlage/");
    MakeDict(Module(), QStringLiteral("Mandant"), tmpl);
    {
        // a record in the template's data table is not cloned
        std::unique_ptr<TDictionary> t(TDictionary::Create(QStringLiteral("Vorlage"), tmpl, 0));
        // ExpectV2Data demands exactly the rows 1|Kasse and 2|Bank for Konto, so this row 99 would
        // make it fail if it came along with the clone.
        Put(t.get(), QStringLiteral("Konto"), {{QStringLiteral("Nr"), QStringLiteral("99")}, {QStringLiteral("Name"), QStringLiteral("Muster")}});
        t.reset();
        Dictionaries()->CloseUnused();
    }
    // A text of comments alone is refused when compiled, so the call below can succeed only by
    // taking its structure from the template.
    SetSchema("-- no longer needed: the template replaces the schema\r\n");
    MakeDictTemplate(Module(), QStringLiteral("Mandant"), dir, tmpl, nullptr);
    ExpectV2Data();
    // without a template the schema is compiled
    SetSchema(V2);
    // The template folder named here does not exist, which makes the call fall back to the schema;
    // Posten2.dat then shows that V2 was compiled.
    MakeDictTemplate(Module(), QStringLiteral("Mandant"), tmp.path() + QStringLiteral("/Leer/"),
                     tmp.path() + QStringLiteral("/KeineVorlage/"), nullptr);
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/Leer/Posten2.dat")));
}

TEST_F(DBConvTest, AnIncompleteFolderIsNotRebuiltAndMoveDictReportsWhatItMoved)
{
    BuildV1();
    {
        // One pending deletion is enough to make the database incomplete, even though the file
        // Nichts.dat does not exist. The block ends the life of the state object, and with it this
        // use of the state file, before MakeDict opens the folder.
        TDBState s(dir);
        s.Read();
        s.Lock();
        s.AddToDelete(QStringLiteral("Nichts.dat"));
        s.Write();
    }
    SetSchema(V2);
    try {
        MakeDict(Module(), QStringLiteral("Mandant"), dir);
        FAIL() << "rebuilt";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datenbank in '%1' ist unvollständig.").arg(dir));
    }
    // Weg is dropped in V2, so its file would be among the first to go if the refusal came after
    // the rebuild had begun.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Weg.dat")));

    const QString from = tmp.path() + QStringLiteral("/von/");
    QDir().mkpath(from);
    qktest::writeAll(from + QStringLiteral("a.dat"), "a");
    qktest::writeAll(from + QStringLiteral("a.^01"), "b");
    qktest::writeAll(from + QStringLiteral("c.dat"), "c");
    // The list starts with an entry of its own to show that MoveDict replaces the contents and
    // does not append to them.
    QStringList done {QStringLiteral("alt")};
    // The target lies two missing levels deep and has no closing slash, so both must be handled by
    // the call. The mask takes a.dat and a.^01, while the missing fehlt.dat is passed over without
    // an error or an entry.
    MoveDict(from, tmp.path() + QStringLiteral("/nach/tief"), {QStringLiteral("a.*"), QStringLiteral("fehlt.dat")}, false, done);
    // Sorted because the order in which the files were found is not part of what is tested.
    done.sort();
    EXPECT_EQ(done, (QStringList {QStringLiteral("a.^01"), QStringLiteral("a.dat")}));
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/nach/tief/a.^01")));
    EXPECT_TRUE(QFile::exists(from + QStringLiteral("c.dat")));
    QStringList segs;
    // The folder part "sub/" plays no role: the segment is looked up directly in the given folder
    // and reported by its bare name.
    AddFileSegments(tmp.path() + QStringLiteral("/nach/tief/"), QStringLiteral("sub/a.dat"), segs);
    EXPECT_EQ(segs, QStringList {QStringLiteral("a.^01")});
}

TEST_F(DBConvTest, RecordErrorsAreAnsweredPerRecordOrPerTable)
{
    BuildV1();
    const QString target = tmp.path() + QStringLiteral("/Neu/");
    SetSchema(V2);
    MakeDict(Module(), QStringLiteral("Mandant"), target);
    struct Case {
        int answer;
        int expectedKunden;
        bool raises;
    };
    // Ignore (5) and a closed dialog (0) skip the record, Abort (3) the rest of the table, All (12) ends it all
    for (const Case c : {Case {5, Kunden - Kunden / 5, false}, Case {0, Kunden - Kunden / 5, false}, Case {3, 4, false}, Case {12, 0, true}}) {
        // each round starts from empty new files
        for (const QString f : {QStringLiteral("Kunde2.dat"), QStringLiteral("Posten2.dat"), QStringLiteral("Konto.dat")}) {
            // The clone has the structure but no records. It takes the original's place in three
            // steps, because QFile::rename refuses a target that exists and so needs the remove
            // before it.
            ASSERT_TRUE(CloneFile(target + f, target + QStringLiteral("leer.tmp"), false));
            QFile::remove(target + f);
            QFile::rename(target + QStringLiteral("leer.tmp"), target + f);
        }
        QStringList asked;
        TVtlMessageHooks hooks;
        // Stands in for the message box and gives the answer of the current case. Only the part
        // before the first carriage return is kept, which is the text of the exception itself.
        hooks.messageDlg = [&](const QString& msg, int, uint32_t, int) {
            asked.append(msg.section(u'\r', 0, 0));
            return c.answer;
        };
        SetVtlMessageHooks(hooks);
        TConvertProxy proxy;
        int seen = 0;
        proxy.onBeforeFirst = [&](TRecord* o, TRecord*, bool&) {
            // Kunde records 5, 10, 15, 20, 25 and 30 fail. Skipping each leaves 30 - 6 = 24;
            // giving up the table at the first failure leaves the 4 before it.
            if (o->GetTableName() == QLatin1String("Kunde") && ++seen % 5 == 0)
                throw EConvertError(QStringLiteral("Satz %1").arg(seen));
        };
        std::unique_ptr<THelperDictionary> oldDict(THelperDictionary::CreateEx(QStringLiteral("Old"), dir, -2, false, 0));
        std::unique_ptr<THelperDictionary> newDict(THelperDictionary::CreateEx(QStringLiteral("New"), target, 0, false, 0));
        QStringList lost;
        bool raised = false;
        try {
            ConvertDict(oldDict.get(), newDict.get(), lost, false, false, &proxy);
        } catch (const EConvertError&) {
            raised = true;
            // When the error is passed on, the transaction of the table is still open, and it has
            // to end before the dictionaries are released and the files exchanged.
            AbortAnyTransaction();
        }
        // The hook refers to asked and c, which live only for this round, so it must be removed
        // before they go.
        SetVtlMessageHooks({});
        EXPECT_EQ(raised, c.raises) << c.answer;
        if (!c.raises)
            EXPECT_EQ(Rows(newDict.get(), QStringLiteral("Kunde"), {QStringLiteral("KUNDENNR")}).size(), c.expectedKunden)
                << c.answer;
        EXPECT_EQ(asked.first(), QStringLiteral("Satz 5"));
        // Both dictionaries are released before CloseUnused, so that the next round can replace
        // files that nothing here still holds.
        newDict.reset();
        oldDict.reset();
        Dictionaries()->CloseUnused();
    }
}

TEST_F(DBConvTest, AnInvalidatedDatabaseIsDeletedByTheNextRepair)
{
    BuildV1();
    // A made-up second segment: the file list has to name it, and the deletion has to include it.
    qktest::writeAll(dir + QStringLiteral("Kunde.^01"), "x");
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Mandant"), dir, -2));
    // A cloned table shares its original's file: the list names that file once.
    TDictionary* owner = d.get();
    TTableInfo cloneDescription {QStringLiteral("KundeKlon"), {}, nullptr};
    // The description keeps the address of owner, not a copy of the pointer, so this local
    // variable has to live as long as the clone is used.
    cloneDescription.db = &owner;
    new TClonedTable(d->GetTable(QStringLiteral("Kunde")), &cloneDescription);
    QStringList files;
    GetFilesForDB(d.get(), files);
    EXPECT_EQ(files.count(QStringLiteral("Kunde.dat")), 1);
    EXPECT_EQ(files.count(QStringLiteral("Kunde.^01")), 1);
    EXPECT_EQ(files.mid(0, 2), (QStringList {QStringLiteral("State.ddd"), QStringLiteral("RCB.DDD")}));
    const int kunde = int(files.indexOf(QStringLiteral("Kunde.dat")));
    // indexOf gives -1 for a missing entry, so this line checks both that Kunde.dat is listed and
    // that it comes after the two leading files.
    ASSERT_GT(kunde, 1);
    // value() returns an empty string past the end, so a missing segment fails the comparison
    // instead of reading outside the list.
    EXPECT_EQ(files.value(kunde + 1), QStringLiteral("Kunde.^01"));
    EXPECT_TRUE(files.contains(QStringLiteral("File.ddf")));
    InvalidateDict(d.get());
    d.reset();
    Dictionaries()->CloseUnused();
    // InvalidateDict only marks the database. The files are still there after everything is
    // closed, and the GetBuildCount call below carries the deletion out.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Kunde.dat")));
    GetBuildCount(dir);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Kunde.dat")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Kunde.^01")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("RCB.DDD")));
    EXPECT_FALSE(TDBState::HasDB(dir));
}

TEST_F(DBConvTest, ARepairKeepsTheEngineCompanionsWithTheirFile)
{
    QDir().mkpath(dir + QStringLiteral("Backup"));
    // Three cases are laid out: Neu.dat is to be deleted, A.dat is to be replaced by its backup,
    // and K.dat is a converted file that goes back to its old name Kalt.dat. Each has a -wal or
    // -shm companion that must share its fate.
    qktest::writeAll(dir + QStringLiteral("Neu.dat"), "neu");
    qktest::writeAll(dir + QStringLiteral("Neu.dat-wal"), "neu-wal");
    qktest::writeAll(dir + QStringLiteral("A.dat"), "a-neu");
    qktest::writeAll(dir + QStringLiteral("A.dat-wal"), "a-neu-wal");
    qktest::writeAll(dir + QStringLiteral("Backup/A.dat"), "a-alt");
    qktest::writeAll(dir + QStringLiteral("Backup/A.dat-wal"), "a-alt-wal");
    qktest::writeAll(dir + QStringLiteral("K.dat"), "konvertiert");
    qktest::writeAll(dir + QStringLiteral("K.dat-shm"), "k-shm");
    {
        TDBState s(dir);
        s.Read();
        s.Lock();
        s.AddToDelete(QStringLiteral("Neu.dat"));
        // A.dat stands in both lists, so the repair has to delete the new file before it fetches
        // the old one; the other way round the restored file would be lost.
        s.AddToDelete(QStringLiteral("A.dat"));
        s.AddInBackup(QStringLiteral("A.dat"));
        s.AddIsNew(QStringLiteral("K.dat"), QStringLiteral("Kalt.dat"));
        s.Write();
    }
    GetBuildCount(dir);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Neu.dat-wal")));
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("A.dat")), QByteArray("a-alt"));
    // A write-ahead log belongs to one particular database file. The new log left beside the old
    // file would offer the engine pages from a different database.
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("A.dat-wal")), QByteArray("a-alt-wal"));
    // The companion is renamed with its file, from K.dat-shm to Kalt.dat-shm, and nothing may
    // remain under the former name.
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("Kalt.dat-shm")), QByteArray("k-shm"));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("K.dat-shm")));
}
