#include "base/schema/SSQLCpl.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

namespace {

const TSchemaModel& Compile(TSQLCompiler& c)
{
    c.SetCharIndex(1);
    while (!c.EOS())
        c.CheckSQL();
    EXPECT_NE(c.schema(), nullptr);
    return *c.schema();
}

const TSchemaTable& Table(const TSchemaModel& m, const char* name)
{
    const int i = m.FindTable(QString::fromLatin1(name));
    EXPECT_GE(i, 0) << name;
    return m.tables[size_t(qMax(i, 0))];
}

const TSchemaField& Field(const TSchemaTable& t, const char* name)
{
    const int i = t.FindField(QString::fromLatin1(name));
    EXPECT_GE(i, 0) << name;
    return t.fields[size_t(qMax(i, 0))];
}

const QString Dict = QStringLiteral("CREATE DICTIONARY USING 'db';\r\n");

} // namespace

TEST(SchemaStatements, BlanksAndCommentsOnlyReachTheEnd)
{
    TSQLCompiler c(QStringLiteral("  -- nothing\r\n\t\n  "));
    c.CheckSQL();
    EXPECT_TRUE(c.EOS());
    EXPECT_EQ(c.schema(), nullptr);
}

TEST(SchemaStatements, KeywordsIgnoreCaseNamesDoNot)
{
    TSQLCompiler c(Dict + QStringLiteral("create table Konto using 'k.dat' (Nr integer(4));\r\n"
                                         "SET FORMAT KONTO.Nr = 'x';"));
    try {
        Compile(c);
        FAIL() << "KONTO found";
    } catch (const ESQLSyntaxError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Table 'KONTO' does not exist"));
    }
    ASSERT_NE(c.schema(), nullptr);
    EXPECT_GE(c.schema()->FindTable(QStringLiteral("Konto")), 0);
}

TEST(SchemaStatements, CommentsEndAtCarriageReturnOnly)
{
    // After a bare line feed the comment still runs: the second table is commented out.
    TSQLCompiler c(Dict + QStringLiteral("-- a\r\nCREATE TABLE A USING 'a' (X CHAR(1));"
                                         "-- b\nCREATE TABLE B USING 'b' (X CHAR(1));"));
    const TSchemaModel& m = Compile(c);
    EXPECT_GE(m.FindTable(QStringLiteral("A")), 0);
    EXPECT_LT(m.FindTable(QStringLiteral("B")), 0);
}

TEST(SchemaStatements, FieldLayoutTypesArraysAndFlags)
{
    TSQLCompiler c(Dict + QStringLiteral(
                              "CREATE TABLE T USING 'T.dat' PAGESIZE 4 * 512 DCOMPRESS THRESHOLD 2 PREALLOCATE 3 "
                              "OWNER 'abc' OWNERACCESS READENCRYPT WITH REPLACE (\r\n"
                              "  Id INTEGER(4), W NCHAR(10), Werte CHAR(10)[3], Wert~Kurs MONEY(8)[2] (NOT NULL),\r\n"
                              "  Name CHAR(20) CASE (NO READ, NO WRITE, SFX abc, UPCASE), D DATE, Memo NOTE(100));"));
    const TSchemaModel& m = Compile(c);
    const TSchemaTable& t = Table(m, "T");
    EXPECT_EQ(t.pageSize, 2048);
    EXPECT_EQ(t.preAllocation, 3);
    EXPECT_EQ(t.flags, 0x08 | 0x80 | 0x04 | 0x01);
    EXPECT_EQ(t.ownerName, QStringLiteral("abc") + QString(6, QChar(0)));
    EXPECT_EQ(t.ownerAccess, 3);
    EXPECT_TRUE(t.withReplace);
    EXPECT_EQ(Field(t, "W").size, 20);
    EXPECT_EQ(Field(t, "W").dataType, 25);
    EXPECT_EQ(Field(t, "Werte1").offset, 24);
    EXPECT_EQ(Field(t, "Werte2").offset, 34);
    EXPECT_EQ(Field(t, "Werte3").offset, 44);
    EXPECT_EQ(Field(t, "Werte3").attrFlags, afArray);
    EXPECT_EQ(Field(t, "Wert1Kurs").offset, 54);
    EXPECT_EQ(Field(t, "Wert2Kurs").attrFlags, afArray | afNotNull);
    const TSchemaField& name = Field(t, "Name");
    EXPECT_EQ(name.flags, 1);
    EXPECT_EQ(name.attrFlags, afNoRead | afNoWrite | afSFX | afUpCase);
    EXPECT_EQ(name.suffixes, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(Field(t, "D").size, 4);
    EXPECT_EQ(Field(t, "Memo").offset, 94);
    EXPECT_EQ(t.RecordLength(), 94);
}

TEST(SchemaStatements, IndexesSegmentsNullValuesAndNames)
{
    TSQLCompiler c(Dict + QStringLiteral(
                              "CREATE TABLE T USING 'T.dat' (PRIMARY KEY (Nr: Id, Name), Id INTEGER(4), Name CHAR(20))\r\n"
                              "  WITH INDEX (A SEG, B, Name NULL, Name NULL (32) DESC CASE MOD UNIQUE,"
                              "   Langname: Id ANYNULL);"));
    try {
        Compile(c);
    } catch (const ESQLSyntaxError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Key field 'A' does not exist"));
    }
    TSQLCompiler ok(Dict + QStringLiteral(
                               "CREATE TABLE T USING 'T.dat' (PRIMARY KEY (Nr: Id, Name), Id INTEGER(4), Name CHAR(20))\r\n"
                               "  WITH INDEX (Id SEG, Name, Name NULL, Name NULL (32) DESC CASE MOD UNIQUE,"
                               "   Langname: Id ANYNULL);"));
    const TSchemaTable& t = Table(Compile(ok), "T");
    ASSERT_EQ(t.segments.size(), 7u);
    // primary key: index 0, two parts, not unique-flagged, the first continues
    EXPECT_EQ(t.segments[0].number, 0);
    EXPECT_EQ(t.segments[0].flags, kfExtType | kfSegmented);
    EXPECT_EQ(t.segments[1].flags, kfExtType);
    EXPECT_EQ(t.segments[0].nullValue, -1);
    EXPECT_TRUE(t.segments[0].primary && t.segments[0].named);
    // (Id SEG, Name) is index 1 with two parts
    EXPECT_EQ(t.segments[2].number, 1);
    EXPECT_EQ(t.segments[3].number, 1);
    EXPECT_EQ(t.segments[3].part, 1);
    EXPECT_EQ(t.segments[2].flags, kfExtType | kfDuplicates | kfSegmented);
    EXPECT_EQ(t.segments[4].flags, kfExtType | kfDuplicates | kfNullKey);
    EXPECT_EQ(t.segments[4].nullValue, 0);
    EXPECT_EQ(t.segments[5].nullValue, 32);
    EXPECT_EQ(t.segments[5].flags, kfExtType | kfNullKey | kfDescending | kfCaseInsensitive | kfModifiable);
    EXPECT_EQ(t.segments[6].number, 4);
    EXPECT_TRUE(t.segments[6].named);
    EXPECT_EQ(t.indexNames.value(QStringLiteral("Nr"), -1), 0);
    EXPECT_EQ(t.indexNames.value(QStringLiteral("Langname"), -1), 4);
    EXPECT_EQ(t.IndexCount(), 5);
}

TEST(SchemaStatements, DefinesKeepTheirFirstValueAndReachExpressions)
{
    TSQLCompiler c(Dict + QStringLiteral("DEFINE Len = 10;\r\nDEFINE Len = 20;\r\nDEFINE Ext = '.dat';\r\n"
                                         "CREATE TABLE T USING 'T' + Ext (A CHAR(Len * 2 + True + False),"
                                         " B CHAR(1) (SFX {__field}, SFX {__table}));"));
    const TSchemaTable& t = Table(Compile(c), "T");
    EXPECT_EQ(t.location, QStringLiteral("T.dat"));
    EXPECT_EQ(Field(t, "A").size, 21);
    EXPECT_EQ(Field(t, "B").suffixes, (QStringList{QStringLiteral("B"), QStringLiteral("T")}));
}

TEST(SchemaStatements, MacrosInlineWithParametersAndPostBodies)
{
    TSQLCompiler c(Dict + QStringLiteral(
                              "MACRO Sum(a, b) INLINE \"{a} + {B}\";\r\n"
                              "MACRO Plain INLINE \"CHAR\";\r\n"
                              "MACRO Feld(n) INLINE \"{n} INTEGER(4)\" POST \"SET FORMAT Konto.{n} = 'x';\";\r\n"
                              "DEFINE Kto = 'Konto';\r\n"
                              "CREATE TABLE {Kto} USING 'Konto.dat' (A CHAR({Sum(1, 2)}), B {Plain}(4),"
                              " {Feld('Nr')}, {'C' + 'D'} CHAR(1));\r\n"
                              "CREATE TABLE U USING 'u' (X CHAR(1));"));
    const TSchemaModel& m = Compile(c);
    const TSchemaTable& t = Table(m, "Konto");
    EXPECT_EQ(t.location, QStringLiteral("Konto.dat"));
    EXPECT_EQ(Field(t, "CD").size, 1);
    EXPECT_EQ(Field(t, "A").size, 3);
    EXPECT_EQ(Field(t, "B").size, 4);
    EXPECT_EQ(Field(t, "Nr").size, 4);
    // The POST body ran after the last statement of the text.
    ASSERT_EQ(m.attributes.size(), 1u);
    EXPECT_EQ(m.attributes[0].target, QStringLiteral("Nr"));
    EXPECT_GE(m.FindTable(QStringLiteral("U")), 0);
}

TEST(SchemaStatements, InlineExpressionOfAnIntegerIsNoText)
{
    TSQLCompiler c(QStringLiteral("DEFINE N = 4;\r\nDEFINE X = {N};"));
    try {
        Compile(c);
        FAIL();
    } catch (const ESQLSyntaxError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid text"));
    }
}

TEST(SchemaStatements, UnterminatedBodyWithoutArgumentsIsInsertedUnchanged)
{
    TSQLCompiler c(QStringLiteral("MACRO M INLINE \"'{x'\";\r\nDEFINE X = {M};"));
    c.CheckSQL();
    EXPECT_NO_THROW(c.CheckSQL());
}

TEST(SchemaStatements, IncludesShareDefinesAndRunPostBodiesFirst)
{
    TSQLCompiler c(Dict + QStringLiteral("INCLUDE 'Inc.sql';\r\nCREATE TABLE U USING 'u' (X CHAR(Len));"));
    c.onResolveInclude = [](TSQLCompiler*, const QString& path, QString& text) {
        ASSERT_EQ(path, QStringLiteral("Inc.sql"));
        text = QStringLiteral("DEFINE Len = 7;\r\n"
                              "MACRO P INLINE \"\" POST \"CREATE TABLE Late USING 'l' (X CHAR(1));\";\r\n"
                              "{P}CREATE TABLE T USING 't' (X CHAR(1));");
    };
    const TSchemaModel& m = Compile(c);
    ASSERT_EQ(m.tables.size(), 3u);
    EXPECT_EQ(m.tables[0].name, QStringLiteral("T"));
    EXPECT_EQ(m.tables[1].name, QStringLiteral("Late"));
    EXPECT_EQ(m.tables[2].name, QStringLiteral("U"));
    EXPECT_EQ(m.tables[2].fields[0].size, 7);
}

TEST(SchemaStatements, DictionaryFolderRelativeToTheSchemaFile)
{
    TSQLCompiler c(QStringLiteral("CREATE DICTIONARY USING 'db' WITH REPLACE COMPAT;"));
    c.SetFilePath(QStringLiteral("/srv/schemas/main.sql"));
    QString seen;
    c.onBeforeDictCreate = [&](TSQLCompiler*, const QString& folder) { seen = folder; };
    const TSchemaModel& m = Compile(c);
    EXPECT_EQ(m.location, QStringLiteral("/srv/schemas/db/"));
    EXPECT_EQ(seen, m.location);
    EXPECT_TRUE(m.compatMode);
}

TEST(SchemaStatements, DomainsAttributesAndEnumerations)
{
    TSQLCompiler c(Dict + QStringLiteral(
                              "SET DOMAIN TYPE Art = INTEGER(1) : 'TArt = Byte';\r\n"
                              "SET DOMAIN ENUMERATION Art = kaAlt: 'alt', kaNormal: normal;\r\n"
                              "SET DOMAIN FLAGS Art = HIDDEN;\r\n"
                              "SET DOMAIN TYPE Art2 = Art CASE;\r\n"
                              "SET DOMAIN TYPE ENUMID = INTEGER(4);\r\n"
                              "CREATE TABLE Konto USING 'k' (Art Art, Typ ENUMID, Name CHAR(10));\r\n"
                              "SET DEFAULT Konto.Art = kaNormal;\r\n"
                              "SET ENUMID 100 Konto.Typ = tA: 'A-Text': 'AT', tB: B;\r\n"
                              "SET FLAGS Konto.Name = NO READ, NO WRITE;\r\n"
                              "SET CHAR Konto.Name = 'a' ~ 'z', #95, x;\r\n"
                              "SET RANGE Konto.Name = 'a' ~ 'm', n ~ #122;\r\n"
                              "SET VALUES Konto.Name = 'eins', zwei;\r\n"));
    const TSchemaModel& m = Compile(c);
    ASSERT_EQ(m.domains.size(), 3u);
    EXPECT_EQ(m.domains[0].typeDef, QStringLiteral("TArt = Byte"));
    EXPECT_EQ(m.domains[1].baseDomain, 0);
    EXPECT_EQ(m.domains[1].type.flags, 1);
    EXPECT_EQ(m.domains[1].type.attrFlags, afHidden);
    const TSchemaTable& t = Table(m, "Konto");
    EXPECT_EQ(Field(t, "Art").domain, 0);
    EXPECT_EQ(Field(t, "Art").enumIds, (QStringList{QStringLiteral("kaAlt"), QStringLiteral("kaNormal")}));
    EXPECT_EQ(Field(t, "Name").attrFlags, afNoRead | afNoWrite);
    auto content = [&](char kind, const char* target) {
        for (const TSchemaAttribute& a : m.attributes)
            if (a.kind == kind && a.target == QLatin1String(target))
                return a.content;
        return QByteArray("<none>");
    };
    EXPECT_EQ(content('D', "Art"), QByteArray("1", 2));
    EXPECT_EQ(content('\0', "Art"), QByteArray("kaAlt\0alt\0kaNormal\0normal\0", 26));
    EXPECT_EQ(content('\x05', "Typ"), QByteArray("tA\0A-Text\0AT\0tB\0B\0\0" "100\0", 23));
    EXPECT_EQ(content('\x01', "Name"), QByteArray("\x06\0\0", 3));
    EXPECT_EQ(content('C', "Name"), QByteArray("a\0z_x\0", 6));
    EXPECT_EQ(content('R', "Name"), QByteArray("a\0m\0n\0z\0", 8));
    EXPECT_EQ(content('V', "Name"), QByteArray("eins\0zwei\0", 10));
    ASSERT_EQ(m.enums.size(), 2u);
    EXPECT_EQ(m.enums[0].id, 100);
    EXPECT_EQ(m.enums[0].shortText, QStringLiteral("AT"));
    EXPECT_EQ(m.enums[1].id, 101);
    EXPECT_EQ(m.enums[1].text, QStringLiteral("B"));
}

TEST(SchemaStatements, RelationsNamesKindsRulesAndIndexReuse)
{
    TSQLCompiler c(Dict + QStringLiteral(
                              "CREATE TABLE Konto USING 'k' (PRIMARY KEY (Nr), Nr INTEGER(4), Name CHAR(20));\r\n"
                              "CREATE TABLE Zwei USING 'z' (PRIMARY KEY (A, B), A INTEGER(2), B INTEGER(2));\r\n"
                              "CREATE TABLE Buchung USING 'b' (PRIMARY KEY (Id), Id AUTOINC(4), KontoNr INTEGER(4),"
                              " K2 INTEGER(4), A INTEGER(2), B INTEGER(2), KName CHAR(20));\r\n"
                              "CREATE FOREIGN KEY Kto Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (KName := Name);\r\n"
                              "CREATE FOREIGN KEY Rueck: Kto2 Buchung (KontoNr) REFERENCES Konto AS n:1 ON DELETE CASCADE;\r\n"
                              "CREATE FOREIGN KEY Kto3 Buchung (K2) REFERENCES Konto AS n:c OPTIMIZED ON DELETE SET TO NULL "
                              "ON UPDATE RESTRICT;\r\n"
                              "CREATE FOREIGN KEY Z1 Buchung (A, B) REFERENCES Zwei AS 1:1 ON DELETE SET FK TO NULL;\r\n"
                              "CREATE FOREIGN KEY Z2 Buchung (A, B) REFERENCES Zwei AS c:c;\r\n"));
    const TSchemaModel& m = Compile(c);
    ASSERT_EQ(m.relations.size(), 5u);
    EXPECT_EQ(m.relations[0].inverseName, QStringLiteral("Buchung_Kto"));
    EXPECT_EQ(m.relations[0].kind, 5);
    EXPECT_EQ(m.relations[0].denormalized.size(), 1u);
    EXPECT_EQ(m.relations[1].inverseName, QStringLiteral("Rueck"));
    EXPECT_EQ(m.relations[1].deleteRule, 1);
    // the second relation over the same field and kind reuses the first one's index
    EXPECT_EQ(m.relations[0].foreignIndex, 1);
    EXPECT_EQ(m.relations[1].foreignIndex, 1);
    EXPECT_EQ(m.relations[2].kind, 4);
    EXPECT_EQ(m.relations[2].deleteRule, 2);
    EXPECT_EQ(m.relations[2].foreignIndex, 2);
    EXPECT_EQ(m.relations[3].kind, 3);
    EXPECT_EQ(m.relations[3].deleteRule, 3);
    // two fields always get an index of their own
    EXPECT_EQ(m.relations[3].foreignIndex, 3);
    EXPECT_EQ(m.relations[4].foreignIndex, 4);
    const TSchemaTable& b = Table(m, "Buchung");
    for (const TSchemaSegment& s : b.segments)
        if (s.number == 2) {
            EXPECT_EQ(s.flags, kfExtType | kfModifiable | kfAnyNull | kfDuplicates);
            EXPECT_EQ(s.nullValue, 0);
        }
    EXPECT_EQ(b.indexNames.value(QStringLiteral("rKto"), -1), 1);
}

TEST(SchemaStatements, FindStartAndFindNextStepOverStatements)
{
    const QString text = QStringLiteral("DEFINE A = 1; SET 'x;y' C; DEFINE D = 2;");
    TSQLCompiler c(text);
    // FindStart looks for the nearest ";" as a character, also one inside a quoted text.
    c.SetCharIndex(int(text.indexOf(u'D', 20)) + 1);
    c.FindStart();
    EXPECT_EQ(c.charIndex(), int(text.indexOf(QStringLiteral(" DEFINE D"))) + 1);
    c.SetCharIndex(int(text.indexOf(QStringLiteral(" SET"))) + 1);
    c.FindNext(); // the quoted ";" does not end the statement
    EXPECT_EQ(c.charIndex(), int(text.indexOf(QStringLiteral(" DEFINE D"))) + 1);
    c.CheckSQL();
    EXPECT_TRUE(c.EOS());
}
