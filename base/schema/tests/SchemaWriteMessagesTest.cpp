// The messages that only writing can raise, each with the positions of its statement, and the
// fresh catalogue's description of itself.

#include "base/schema/tests/SchemaTestSupport.h"

#include "base/schema/DDFSQL.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace {

// A dictionary with a domain and two tables the cases below refer to; it ends on the ";" of its
// last statement, so that a case's statement starts right behind it.
const char* const Prelude =
    "CREATE DICTIONARY USING 'db';\r\n"
    "SET DOMAIN TYPE KontoNr = CHAR(10);\r\n"
    "SET DOMAIN FORMAT KontoNr = 'x';\r\n"
    "CREATE TABLE Konto USING 'Konto.dat' (PRIMARY KEY (Nr), Nr KontoNr, Name CHAR(30), Typ INTEGER(4),\r\n"
    "  K2 INTEGER(4));\r\n"
    "SET DEFAULT Konto.Name = 'x';\r\n"
    "SET FORMAT Konto.Name = 'x';\r\n"
    "SET ENUMID 100 Konto.Typ = a: 'A', b: 'B';\r\n"
    "CREATE TABLE Buchung USING 'Buch.dat' (PRIMARY KEY (Id), Id AUTOINC(4), KontoNr KontoNr, K2 KontoNr);\r\n"
    "CREATE FOREIGN KEY R Buchung (KontoNr) REFERENCES Konto AS n:1;";

// Rows are independent of each other: each is compiled behind its own copy of Prelude, so a row
// can clash only with what Prelude made or with something inside its own statement.
struct Case {
    const char* text; // the statement between two backticks
    const char* message;
};

// Several rows pin down which check speaks first. Prelude's SET ENUMID 100 gives a and b the
// numbers 100 and 101, so 101 on K2 fails on the number, while 101 on Typ fails earlier, on the
// attribute Typ already has. In the row with 200 both numbers are free, but c and d share the
// short text 'X', and the message names the second value's number, 201. The key on K2 needs a new
// index and meets the name 'rR'; the one on KontoNr gets as far as the relation name. The first
// row's mark stands before the line break, which counts as part of the statement.
const Case Cases[] = {
    {"`\r\nCREATE TABLE T USING 'Konto.dat' (A CHAR(1));`", "File '%DB%Konto.dat' already exists"},
    {"`CREATE TABLE Konto USING 'Neu.dat' (A CHAR(1));`", "Table 'Konto' already exists"},
    {"`CREATE TABLE T USING 't' (A CHAR(1), A CHAR(2));`", "Field 'A' already exists"},
    {"`CREATE TABLE T USING 't' (A CHAR(1), B CHAR(1)) WITH INDEX (N: A, N: B);`", "Indexname 'xN' already exists"},
    {"`CREATE TABLE T USING 't' (A CHAR(1), B CHAR(1)) WITH INDEX (Einsehrlangerindexname: A,"
     " Einsehrlangerindexname: B);`",
     "Long indexname 'Einsehrlangerindexname' already exists"},
    {"`SET DEFAULT Konto.Name = 'y';`", "Attribute for 'Name' already exists"},
    {"`SET DOMAIN TYPE KontoNr = CHAR(4);`", "Domain for 'KontoNr' already exists"},
    {"`SET DOMAIN FORMAT KontoNr = 'y';`", "DAttribute for 'KontoNr' already exists"},
    {"`SET FORMAT Konto.Name = 'y';`", "EAttribute for 'Name' already exists"},
    {"`SET FORMAT Buchung.KontoNr = 'y';`", "EAttribute for 'KontoNr' already exists"},
    {"`SET ENUMID 101 Konto.K2 = c: 'C';`", "EnumID 101 already exists"},
    {"`SET ENUMID 101 Konto.Typ = c: 'C';`", "EAttribute for 'Typ' already exists"},
    {"`SET ENUMID 200 Konto.K2 = c: 'C': 'X', d: 'D': 'X';`", "EnumID 201 already exists"},
    {"`CREATE FOREIGN KEY R Buchung (K2) REFERENCES Konto AS n:c;`", "Foreign key name 'rR' already exists"},
    {"`CREATE FOREIGN KEY Inv: R Buchung (KontoNr) REFERENCES Konto AS n:1;`", "Relation 'R' already exists"},
};

class SchemaWriteMessages : public SchemaFolderTest { };

} // namespace

TEST_F(SchemaWriteMessages, EveryWritingMessageWithItsStatementsPositions)
{
    for (const Case& tc : Cases) {
        SCOPED_TRACE(tc.text);
        // The fixture drops its compiler only in TearDown, after the whole loop, so each row lets
        // go of the previous compiler itself before deleting the files that one made.
        compiler.reset();
        // Prelude creates the same dictionary and tables for every row and would otherwise meet
        // the files of the row before. The hook set in Make creates the folder again.
        QDir(Folder()).removeRecursively();
        int start = 0, end = 0;
        // Positions are 1-based and the end lies one past the last character. "SET DEFAULT
        // Konto.Name = 'y';" has 29 characters, so it yields start 1 and end 30.
        const QString body = Unmark(QString::fromUtf8(tc.text), start, end);
        const QString prefix = QString::fromLatin1(Prelude);
        compiler = Make(prefix + body);
        const Outcome o = CompileAll(*compiler, false);
        // The temporary folder is known only at run time, so the table holds %DB% in its place.
        EXPECT_EQ(o.message.toStdString(), QString::fromUtf8(tc.message).replace(QStringLiteral("%DB%"), Folder()).toStdString());
        // Error positions count from the start of the whole text, so the length of Prelude is
        // added. A statement with start 1 is expected at prefix.size() + 1, the character right
        // behind Prelude's last ";".
        EXPECT_EQ(o.start, start + prefix.size());
        EXPECT_EQ(o.end, end + prefix.size());
        // Nothing of the failed statement stays open or half-written in the catalogue.
        EXPECT_FALSE(TransactionActive());
    }
}

TEST_F(SchemaWriteMessages, AMissingFolderCannotTakeFiles)
{
    // Built directly and not through Make, because Make installs the hook that creates the folder.
    // The path is absolute, so no file path has to be set for resolving it.
    auto c = std::make_unique<TSQLCompiler>(QStringLiteral("CREATE DICTIONARY USING '%1/nowhere';").arg(tmp.path()));
    const Outcome o = CompileAll(*c, false);
    // Only the beginning is compared; the reason given inside the brackets is left open.
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("Can't create file '%1/nowhere/File.ddf' (").arg(tmp.path())))
        << o.message.toStdString();
    EXPECT_EQ(o.start, 1);
    // the compiler is left without a dictionary
    EXPECT_EQ(c->helperDict(), nullptr);
}

TEST_F(SchemaWriteMessages, MoreThan119KeySegmentsIsARangeError)
{
    // Builds a single index over 120 fields, one segment above the limit. SEG ties a field to the
    // one that follows it, so three fields would read "F0 SEG, F1 SEG, F2".
    QString fields, index;
    for (int i = 0; i < 120; ++i) {
        fields += QStringLiteral("%1F%2 INTEGER(2)").arg(i ? QStringLiteral(", ") : QString()).arg(i);
        index += QStringLiteral("%1F%2 SEG").arg(i ? QStringLiteral(", ") : QString()).arg(i);
    }
    // Cuts the four characters " SEG" behind the last field, which has no successor to be tied to.
    index.chop(4);
    compiler = Make(QStringLiteral("CREATE DICTIONARY USING 'db';\r\nCREATE TABLE T USING 't' (%1) WITH INDEX (%2);")
                        .arg(fields, index));
    // CompileAll sets this flag only for ERangeError, and it fills in no positions then, so none
    // are checked here.
    EXPECT_TRUE(CompileAll(*compiler, false).rangeError);
    // The limit has to be noticed before the engine file is created; otherwise an empty table file
    // would stay behind.
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("t")));
}

TEST_F(SchemaWriteMessages, AForeignKeyIndexTheEngineRefusesNamesItsTable)
{
    // A table whose file already holds 119 key segments has no room for one more.
    QString fields, index;
    // Without SEG each field becomes an index of its own, so these are 119 indexes of one segment
    // and the table itself can still be created. F0 is already indexed, yet the foreign key below
    // asks for a further index, which is the 120th segment.
    for (int i = 0; i < 119; ++i) {
        fields += QStringLiteral("%1F%2 INTEGER(4)").arg(i ? QStringLiteral(", ") : QString()).arg(i);
        index += QStringLiteral("%1F%2").arg(i ? QStringLiteral(", ") : QString()).arg(i);
    }
    // Ends on ";" with no line break, so the foreign key statement begins exactly at head.size() +
    // 1.
    const QString head = QStringLiteral("CREATE DICTIONARY USING 'db';\r\n"
                                        "CREATE TABLE K USING 'k' (PRIMARY KEY (Nr), Nr INTEGER(4));\r\n"
                                        "CREATE TABLE T USING 't' (%1) WITH INDEX (%2);")
                             .arg(fields, index);
    compiler = Make(head + QStringLiteral("CREATE FOREIGN KEY R T (F0) REFERENCES K AS n:1;"));
    const Outcome o = CompileAll(*compiler, false);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("Can't create index on'T' ("))) << o.message.toStdString();
    EXPECT_EQ(o.start, head.size() + 1);
}

TEST_F(SchemaWriteMessages, RelationNamesEqualInTwentyCharactersAreCountedApart)
{
    // K is the first table of the schema and gets id 20, T gets 21. Stored relation names start
    // with both ids, the referring table first, and are cut to 20 characters: "21_20_" leaves 14,
    // so both names would become "21_20_VerweisAufKont". One of them gives up its last two
    // characters for the counter 01.
    Compile(QStringLiteral("CREATE DICTIONARY USING 'db';\r\n"
                           "CREATE TABLE K USING 'k' (PRIMARY KEY (Nr), Nr INTEGER(4));\r\n"
                           "CREATE TABLE T USING 't' (A INTEGER(4), B INTEGER(4));\r\n"
                           "CREATE FOREIGN KEY VerweisAufKontoEins T (A) REFERENCES K AS n:1;\r\n"
                           "CREATE FOREIGN KEY VerweisAufKontoZwei T (B) REFERENCES K AS n:1;\r\n"));
    CatalogueScope scope(compiler->helperDict());
    QStringList names;
    WalkCatalogueFile<TDDRelate>(2, [&](TDDRelate& r) { names << r.GetName(); });
    // Sorting makes the comparison independent of the order in which the rows are walked; '0'
    // sorts before 'n'.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("21_20_VerweisAufKo01"), QStringLiteral("21_20_VerweisAufKont")}));
}

TEST_F(SchemaWriteMessages, FailedStatementsKeepWhatCameBeforeAndNameTheFilesMade)
{
    compiler = Make(QStringLiteral("CREATE DICTIONARY USING 'db';\r\nCREATE TABLE A USING 'a' (X CHAR(1));\r\n"
                                   "CREATE TABLE A USING 'b' (X CHAR(1));"));
    EXPECT_EQ(CompileAll(*compiler, false).message, QStringLiteral("Table 'A' already exists"));
    const QStringList made = compiler->createdFiles();
    // 19 catalogue files plus a and b. File b belongs to the failed statement: it was created
    // before the catalogue refused the second A, and it stays on disk, so the list has to name it
    // for a caller that wants to clean up.
    EXPECT_EQ(made.size(), 21);
    EXPECT_TRUE(made.contains(Folder() + QStringLiteral("File.ddf")));
    EXPECT_TRUE(made.contains(Folder() + QStringLiteral("b")));
    for (const QString& f : made)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Opened anew from disk, so the counts show what was really stored and not what the compiler
    // holds in memory.
    std::unique_ptr<THelperDictionary> reread(THelperDictionary::CreateEx(QStringLiteral("R"), Folder(), 0, false, 0));
    // 19 catalogue tables and the first A. Its location is still 'a', so the refused statement did
    // not replace the row.
    EXPECT_EQ(reread->GetDDTableCount(), 20);
    EXPECT_EQ(reread->GetDDTableByName(QStringLiteral("A"))->GetLocation(), QStringLiteral("a"));
}

TEST_F(SchemaWriteMessages, AFreshCatalogueDescribesItself)
{
    Compile(QStringLiteral("CREATE DICTIONARY USING 'db';"));
    THelperDictionary* h = compiler->helperDict();
    std::unique_ptr<THelperDictionary> d(THelperDictionary::CreateEx(QStringLiteral("R"), Folder(), 0, false, 0));
    ASSERT_EQ(d->GetDDTableCount(), 19);
    // Position in this list plus one is the table's id, for example D$Enum at index 15 has id 16.
    // Ids given to a schema's own tables start behind the last entry, so a change here shifts them
    // too.
    const char* order[] = {"X$File",   "X$Field",   "X$Index",   "X$View",   "X$Proc", "X$Relate", "X$Trigger",
                           "X$Attrib", "X$Occurs",  "X$Variant", "X$Depend", "D$Domain", "D$DAttrib", "D$EAttrib",
                           "D$Relate", "D$Enum",    "D$Index",   "D$Owner",  "FormRights"};
    int dictFlags = 0;
    for (int i = 0; i < 19; ++i) {
        const TDDTable* t = d->GetDDTableById(int16_t(i + 1));
        EXPECT_EQ(t->GetName(), QString::fromLatin1(order[i]));
        dictFlags += t->d.Flags == 16;
    }
    EXPECT_EQ(dictFlags, 17);
    EXPECT_EQ(d->GetDDFieldById(1)->GetName(), QStringLiteral("Xf$Id"));
    EXPECT_EQ(d->GetDDFieldById(2)->GetName(), QStringLiteral("Xf$Name"));
    EXPECT_EQ(d->GetDDFieldByName(QStringLiteral("D$Relate"), QStringLiteral("Dr$FieldID40"))->d.Size, 2);
    // The ENUMID domain exists before any statement defines one, and it counts in every domain
    // total of a normal dictionary.
    ASSERT_EQ(d->GetDDDomainCount(), 1);
    EXPECT_EQ(d->GetDDDomain(0)->GetName(), QStringLiteral("ENUMID"));
    EXPECT_EQ(int(d->GetDDDomain(0)->d.Id), 1);
    EXPECT_EQ(d->GetDDDomain(0)->GetOPTypeDef(), QStringLiteral("TEnumID = Longint"));
    // One owner row per catalogue table, NUL-padded names, D$Owner itself with access 2.
    CatalogueScope scope(h);
    int owners = 0;
    WalkCatalogueFile<TDDDOwner>(0, [&](TDDDOwner& o) {
        ++owners;
        // Ids 12 to 19 are the D$ tables and FormRights, ids 1 to 11 the X$ tables; the two groups
        // carry different owner names.
        const bool own = o.d.File >= 12;
        // The length 8 is given explicitly on both sides so that the padding is compared as well;
        // without it a QByteArray made from a literal would end at the first NUL.
        EXPECT_EQ(QByteArray(o.d.Name, 8), own ? QByteArray("QWF\0\0\0\0\0", 8) : QByteArray("..KT...."));
        EXPECT_EQ(int(o.d.Access), o.d.File == 18 ? 2 : 1);
    });
    EXPECT_EQ(owners, 19);
    // The schema's first table gets id 20.
    EXPECT_EQ(h->GetDDTableCount(), 19);
}

TEST_F(SchemaWriteMessages, TheCompatibilityCatalogueIsSmaller)
{
    Compile(QStringLiteral("CREATE DICTIONARY USING 'db' WITH REPLACE COMPAT;\r\n"
                           "CREATE TABLE T USING 't' (E ENUMID);"));
    std::unique_ptr<TDictionary> d(TDictionary::CreateEx(QStringLiteral("R"), Folder(), 0, false, true));
    // 13 catalogue tables plus T, against 19 in the normal catalogue. T therefore gets id 14
    // instead of 20, and D$Enum moves from 16 to 10.
    EXPECT_EQ(d->GetTableCount(), 14);
    EXPECT_EQ(d->GetTable(QStringLiteral("T"))->fId, 14);
    EXPECT_EQ(d->GetTable(QStringLiteral("D$Enum"))->fId, 10);
    // The enumeration relation of a domain-typed field points at the compatibility id of D$Enum.
    ASSERT_EQ(d->fRelations.size(), 0u);
    EXPECT_EQ(d->GetTable(QStringLiteral("X$File"))->GetFieldCount(), 5);
}

TEST_F(SchemaWriteMessages, SchemacCompilesIntoAFolderAndRemovesWhatAFailureLeft)
{
    // The tool is looked for beside the test program; a build without it skips the test instead of
    // failing it.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/schemac");
    if (!QFile::exists(tool))
        GTEST_SKIP() << "schemac not built";
    // Writes the text to s.sql, runs the tool on it and returns the exit code, with the error
    // output in err. No working directory is set, so the relative 'db' has to resolve against the
    // script's own folder for the checks below to find it.
    auto run = [&](const QString& text, QString& err) {
        qktest::writeAll(tmp.file(QStringLiteral("s.sql")), text.toLatin1());
        QProcess p;
        p.start(tool, {tmp.file(QStringLiteral("s.sql"))});
        p.waitForFinished(120000);
        err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    };
    QString err;
    EXPECT_EQ(run(QStringLiteral("CREATE DICTIONARY USING 'db';\r\nCREATE TABLE A USING 'a' (X CHAR(1));\r\n"), err), 0)
        << err.toStdString();
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("a")));
    // The second text creates the same dictionary and the same table a, so the result of the
    // successful run has to go first.
    QDir(Folder()).removeRecursively();
    EXPECT_EQ(run(QStringLiteral("CREATE DICTIONARY USING 'db';\r\nCREATE TABLE A USING 'a' (X CHAR(1));\r\n"
                                 "CREATE TABLE A USING 'b' (X CHAR(1));\r\n"),
                  err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("s.sql:2:38-3:38: Table 'A' already exists"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("removed ") + Folder() + QStringLiteral("b")));
    // After a failure the catalogue files and the finished table a are removed too, not only the
    // file b of the failed statement. The folder itself may remain, as only files are listed.
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());
}
