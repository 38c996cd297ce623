// What each statement makes: tables, fields, segments, attributes, domains, enumerations and
// relations as catalogue rows of the helper dictionary.

#include "base/schema/tests/SchemaTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString Dict = QStringLiteral("CREATE DICTIONARY USING 'db';\r\n");

// Gives the cases short access to what a compiled schema left behind, in two forms: the catalogue
// rows held by the compiler's helper dictionary, and the file specification the engine returns for
// a data file.
class SchemaStatements : public SchemaFolderTest {
protected:
    // Null until a CREATE DICTIONARY statement has run. The compiler is asked on each call, so the
    // helpers follow when a test assigns a new one.
    THelperDictionary* H() const { return compiler->helperDict(); }
    const TDDTable* Table(const char* name) const { return H()->GetDDTableByName(QString::fromLatin1(name)); }
    const TDDField* Field(const char* table, const char* name) const
    {
        return H()->GetDDFieldByName(QString::fromLatin1(table), QString::fromLatin1(name));
    }
    // The content of the field's (or, without table, the domain's) attribute of that kind.
    QByteArray Attr(const char* table, const char* target, TAttribType kind) const
    {
        const char type = AttribTypeToChar[kind];
        if (!table) {
            int16_t id = -1;
            for (int i = 0; i < H()->GetDDDomainCount(); ++i)
                if (H()->GetDDDomain(i)->GetName() == QLatin1String(target))
                    id = H()->GetDDDomain(i)->d.Id;
            for (int i = 0; i < H()->GetDDDAttribCount(); ++i)
                if (H()->GetDDDAttrib(i)->d.Id == id && H()->GetDDDAttrib(i)->d.Type == type)
                    return H()->GetDDDAttrib(i)->GetBuffer();
            return "<none>";
        }
        // The field must exist, because its row is dereferenced without a check. An attribute that
        // is missing gives a marker text, which a comparison can tell from an attribute with empty
        // content.
        const int16_t id = Field(table, target)->d.Id;
        for (int i = 0; i < H()->GetDDAttribCount(); ++i)
            if (H()->GetDDAttrib(i)->d.Id == id && H()->GetDDAttrib(i)->d.Type == type)
                return H()->GetDDAttrib(i)->GetBuffer();
        // A field's attribute can also lie in this second list; it is searched when the first has
        // no match, so the first list wins.
        for (int i = 0; i < H()->GetDDEAttribCount(); ++i)
            if (H()->GetDDEAttrib(i)->d.Id == id && H()->GetDDEAttrib(i)->d.Type == type)
                return H()->GetDDEAttrib(i)->GetBuffer();
        return "<none>";
    }
    // The segments of a table's index, in part order.
    std::vector<const TDDIndex*> Segments(const char* table, int number) const
    {
        // No sorting takes place: the part order is the order of the catalogue rows. An unused
        // number gives an empty vector, so taking element 0 needs an existing index.
        std::vector<const TDDIndex*> r;
        const int16_t id = Table(table)->d.Id;
        for (int i = 0; i < H()->GetDDIndexCount(); ++i)
            if (H()->GetDDIndex(i)->d.File == id && H()->GetDDIndex(i)->d.Number == number)
                r.push_back(H()->GetDDIndex(i));
        return r;
    }
    // The engine's view of a data file: its specification with the key segments.
    TFileSpec Spec(const char* location) const
    {
        CatalogueScope scope(H());
        TTempRecord::FileName() = Folder() + QString::fromLatin1(location);
        TTempRecord::TableInfo().name = QStringLiteral("Spec");
        TDictionary* d = H();
        // db holds the address of a dictionary pointer, here that of the local d. The table info
        // is shared, so the old value has to be put back before returning, or it would point into
        // a finished stack frame.
        TDictionary** previous = TTempRecord::TableInfo().db;
        TTempRecord::TableInfo().db = &d;
        TFileSpec spec {};
        {
            // The inner block ends the record's life before CloseUnused is called, so the record
            // no longer keeps the file in use and it can be closed.
            TTempRecord rec;
            rec.GetPB()->Stat(spec);
        }
        H()->CloseUnused();
        TTempRecord::TableInfo().db = previous;
        return spec;
    }
};

} // namespace

TEST_F(SchemaStatements, BlanksAndCommentsOnlyReachTheEnd)
{
    compiler = Make(QStringLiteral("  -- nothing\r\n\t\n  "));
    compiler->ExecuteSQL();
    EXPECT_TRUE(compiler->EOS());
    EXPECT_EQ(compiler->helperDict(), nullptr);
}

TEST_F(SchemaStatements, KeywordsIgnoreCaseNamesDoNot)
{
    compiler = Make(Dict + QStringLiteral("create table Konto using 'k.dat' (Nr integer(4));\r\n"
                                          "SET FORMAT KONTO.Nr = 'x';"));
    const Outcome o = CompileAll(*compiler, false);
    EXPECT_EQ(o.message, QStringLiteral("Table 'KONTO' does not exist"));
    EXPECT_EQ(Table("Konto")->GetLocation(), QStringLiteral("k.dat"));
}

TEST_F(SchemaStatements, CommentsEndAtCarriageReturnOnly)
{
    // After a bare line feed the comment still runs: the second table is commented out.
    Compile(Dict + QStringLiteral("-- a\r\nCREATE TABLE A USING 'a' (X CHAR(1));"
                                  "-- b\nCREATE TABLE B USING 'b' (X CHAR(1));"));
    // The first table of a schema gets id 20. The count of 20 therefore stands for 19 catalogue
    // tables and A; a table B would make it 21.
    EXPECT_EQ(int(Table("A")->d.Id), 20);
    EXPECT_EQ(H()->GetDDTableCount(), 20);
}

TEST_F(SchemaStatements, FieldLayoutTypesArraysFlagsAndFileOptions)
{
    // The record is laid out as Id 0, W 4, Werte1 to Werte3 24, 34 and 44, Wert1Kurs 54, Wert2Kurs
    // 62, Name 70, D 90 and Memo 94. An array becomes one field per element, numbered from 1; the
    // number goes where the ~ stands, or at the end of the name if there is none.
    Compile(Dict + QStringLiteral(
                       "CREATE TABLE T USING 'T.dat' PAGESIZE 4 * 512 DCOMPRESS THRESHOLD 2 PREALLOCATE 3 "
                       "OWNER 'abc' OWNERACCESS READENCRYPT WITH REPLACE (\r\n"
                       "  Id INTEGER(4), W NCHAR(10), Werte CHAR(10)[3], Wert~Kurs MONEY(8)[2] (NOT NULL),\r\n"
                       "  Name CHAR(20) CASE (NO READ, NO WRITE, SFX abc, UPCASE), D DATE, Memo NOTE(100));"));
    EXPECT_EQ(int(Field("T", "W")->d.Size), 20);
    EXPECT_EQ(int(Field("T", "W")->d.DataType), 25);
    EXPECT_EQ(int(Field("T", "Werte1")->d.Offset), 24);
    EXPECT_EQ(int(Field("T", "Werte2")->d.Offset), 34);
    EXPECT_EQ(int(Field("T", "Werte3")->d.Offset), 44);
    // Flags are two bytes with the low byte first. The explicit length matters because a
    // QByteArray made from a plain literal would stop at the first zero. The array elements carry
    // 0x20, and NOT NULL adds 0x01 for Wert2Kurs, giving 0x21.
    EXPECT_EQ(Attr("T", "Werte3", atFlags), QByteArray("\x20\0", 2));
    EXPECT_EQ(int(Field("T", "Wert1Kurs")->d.Offset), 54);
    EXPECT_EQ(Attr("T", "Wert2Kurs", atFlags), QByteArray("\x21\0", 2));
    EXPECT_EQ(int(Field("T", "Name")->d.Flags), 1);
    // 0x0146 combines 0x06 for NO READ and NO WRITE, 0x40 for SFX and 0x100 for UPCASE; then come
    // a zero byte and the SFX text. CASE is not among them: it went into the field's own flags,
    // checked one line up.
    EXPECT_EQ(Attr("T", "Name", atFlags), QByteArray("\x46\x01\0abc", 6));
    EXPECT_EQ(int(Field("T", "D")->d.Size), 4);
    EXPECT_EQ(int(Field("T", "Memo")->d.Offset), 94);
    // The file: variable length without the note, the options of the statement, its owner.
    const TFileSpec spec = Spec("T.dat");
    EXPECT_EQ(int(spec.RecordLen), 94);
    EXPECT_EQ(int(spec.PageSize), 2048);
    EXPECT_EQ(int(spec.FileFlags), 0x08 | 0x80 | 0x04 | 0x01);
    EXPECT_EQ(int(spec.Indices), 0);
    const TDDDOwner* owner = H()->GetOwnerById(Table("T")->d.Id);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(QByteArray(owner->d.Name, 8), QByteArray("abc\0\0\0\0\0", 8));
    // The catalogue row keeps flags 0 for an ordinary table.
    EXPECT_EQ(int(Table("T")->d.Flags), 0);
}

TEST_F(SchemaStatements, IndexesSegmentsNullValuesCollatingAndNames)
{
    compiler = Make(Dict + QStringLiteral(
                               "CREATE TABLE T USING 'T.dat' (PRIMARY KEY (Nr: Id, Name), Id INTEGER(4), Name CHAR(20))\r\n"
                               "  WITH INDEX (A SEG, B);"));
    EXPECT_EQ(CompileAll(*compiler, false).message, QStringLiteral("Key field 'A' does not exist"));
    // The failed run had already created the dictionary in the folder. The compiler is destroyed
    // first and the folder removed after it, so that the second schema starts afresh.
    compiler.reset();
    QDir(Folder()).removeRecursively();
    // Index numbers follow the text: 0 is the primary key, 1 is Id with Name, 2 and 3 are the two
    // indexes on Name alone, 4 is Langname. That makes 2 + 2 + 1 + 1 + 1 = 7 segments, so
    // KeyBuff[5] is index 3 and KeyBuff[6] is index 4.
    Compile(Dict + QStringLiteral(
                       "CREATE TABLE T USING 'T.dat' (PRIMARY KEY (Nr: Id, Name), Id INTEGER(4), Name CHAR(20))\r\n"
                       "  WITH INDEX (Id SEG, Name, Name NULL, Name NULL (32) DESC CASE MOD UNIQUE,"
                       "   Langname: Id ANYNULL);"));
    // Catalogue form: collating sequence 0x04, case 0x20, named 0x80, primary 0x4000.
    const auto pk = Segments("T", 0);
    ASSERT_EQ(pk.size(), 2u);
    EXPECT_EQ(int(pk[0]->d.Flags), 0x4000 | 0x100 | 0x80 | 0x10);
    EXPECT_EQ(int(pk[1]->d.Flags), 0x4000 | 0x100 | 0x80 | 0x04);
    EXPECT_EQ(Segments("T", 1).size(), 2u);
    EXPECT_EQ(int(Segments("T", 3)[0]->d.Flags), 0x100 | 0x08 | 0x40 | 0x02 | 0x04 | 0x20);
    EXPECT_EQ(int(Segments("T", 4)[0]->d.Flags), 0x100 | 0x80 | 0x01 | 0x08);
    // Engine form: null values (blank only for the primary key's text), collating sequences.
    const TFileSpec spec = Spec("T.dat");
    EXPECT_EQ(int(spec.Indices), 5);
    EXPECT_EQ(int(spec.KeyBuff[1].NullValue), 0x20);
    EXPECT_EQ(int(spec.KeyBuff[1].KeyFlags), 0x100 | 0x20);
    EXPECT_EQ(int(spec.KeyBuff[1].ACSNo), 0);
    EXPECT_EQ(int(spec.KeyBuff[4].NullValue), 0);
    EXPECT_EQ(int(spec.KeyBuff[5].NullValue), 32);
    EXPECT_EQ(int(spec.KeyBuff[5].ACSNo), 1);
    EXPECT_EQ(int(spec.KeyBuff[5].KeyFlags), 0x100 | 0x08 | 0x40 | 0x400 | 0x02 | 0x20);
    EXPECT_EQ(int(spec.KeyBuff[6].KeyNo), 4);
    // Both collating definitions follow the last segment.
    const auto* raw = reinterpret_cast<const uint8_t*>(&spec);
    // The specification is read as bytes here: a head of 16, then seven segments of 16 each, so
    // the first definition starts at 128 and the second 265 bytes later at 393. In both, one byte
    // precedes the eight characters of the name.
    EXPECT_EQ(raw[16 + 7 * 16], 0xAC);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw) + 16 + 7 * 16 + 1, 8), QByteArray("Pelkit  "));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw) + 16 + 7 * 16 + 265 + 1, 8), QByteArray("PelkitCI"));
    // Long names and their entries in the field file.
    int names = 0;
    for (int i = 0; i < H()->GetDDDIndexCount(); ++i)
        if (H()->GetDDDIndex(i)->d.File == Table("T")->d.Id) {
            ++names;
            EXPECT_TRUE(H()->GetDDDIndex(i)->GetName() == QLatin1String("Nr")
                        || H()->GetDDDIndex(i)->GetName() == QLatin1String("Langname"));
        }
    EXPECT_EQ(names, 2);
}

TEST_F(SchemaStatements, TwoAutoIncrementSegmentsOnlyTheFirstStaysAutoIncrement)
{
    Compile(Dict + QStringLiteral("CREATE TABLE T USING 'T.dat' (PRIMARY KEY (A), A AUTOINC(4), B AUTOINC(4), "
                                  "C CURRENCY) WITH INDEX (B, C);"));
    // The segments are 0 for the primary key, 1 for B and 2 for C. A and B are declared alike, yet
    // the key on B gets type 1, the same as the CURRENCY field C.
    const TFileSpec spec = Spec("T.dat");
    EXPECT_EQ(int(spec.KeyBuff[0].KeyType), 15);
    EXPECT_EQ(int(spec.KeyBuff[1].KeyType), 1);
    EXPECT_EQ(int(spec.KeyBuff[2].KeyType), 1);
}

TEST_F(SchemaStatements, DefinesKeepTheirFirstValueAndReachExpressions)
{
    // With the first value of Len the size is 10 * 2 + 1 + 0 = 21; the second would give 41. True
    // and False count as 1 and 0 in an expression.
    Compile(Dict + QStringLiteral("DEFINE Len = 10;\r\nDEFINE Len = 20;\r\nDEFINE Ext = '.dat';\r\n"
                                  "CREATE TABLE T USING 'T' + Ext (A CHAR(Len * 2 + True + False),"
                                  " B CHAR(1) (SFX {__field}, SFX {__table}));"));
    EXPECT_EQ(Table("T")->GetLocation(), QStringLiteral("T.dat"));
    EXPECT_EQ(int(Field("T", "A")->d.Size), 21);
    // __field and __table are known without a DEFINE and give the names being defined at that
    // place. Each SFX text follows the two flag bytes with a zero byte before it.
    EXPECT_EQ(Attr("T", "B", atFlags), QByteArray("\x40\0\0B\0T", 6));
}

TEST_F(SchemaStatements, MacrosInlineWithParametersAndPostBodies)
{
    // An inline body is inserted as text: Sum(1, 2) turns into 1 + 2 inside the brackets of CHAR,
    // which gives size 3, and Feld('Nr') into Nr INTEGER(4). Parameter names ignore case, as {B}
    // for b shows. The POST part of Feld refers to a field of Konto, so it has to wait until that
    // table exists.
    Compile(Dict + QStringLiteral("MACRO Sum(a, b) INLINE \"{a} + {B}\";\r\n"
                                  "MACRO Plain INLINE \"CHAR\";\r\n"
                                  "MACRO Feld(n) INLINE \"{n} INTEGER(4)\" POST \"SET FORMAT Konto.{n} = 'x';\";\r\n"
                                  "DEFINE Kto = 'Konto';\r\n"
                                  "CREATE TABLE {Kto} USING 'Konto.dat' (A CHAR({Sum(1, 2)}), B {Plain}(4),"
                                  " {Feld('Nr')}, {'C' + 'D'} CHAR(1));\r\n"
                                  "CREATE TABLE U USING 'u' (X CHAR(1));"));
    EXPECT_EQ(int(Field("Konto", "CD")->d.Size), 1);
    EXPECT_EQ(int(Field("Konto", "A")->d.Size), 3);
    EXPECT_EQ(int(Field("Konto", "B")->d.Size), 4);
    // The POST body ran after the last statement of the text.
    EXPECT_EQ(Attr("Konto", "Nr", atFormat), QByteArray("x"));
    EXPECT_EQ(int(Table("U")->d.Id), 21);
}

TEST_F(SchemaStatements, InlineExpressionOfAnIntegerIsNoText)
{
    // Braces insert a text, and N holds the integer 4, which is not converted. A text expression
    // such as 'C' + 'D' in the case before is accepted.
    compiler = Make(QStringLiteral("DEFINE N = 4;\r\nDEFINE X = {N};"));
    EXPECT_EQ(CompileAll(*compiler, true).message, QStringLiteral("Invalid text"));
}

TEST_F(SchemaStatements, UnterminatedBodyWithoutArgumentsIsInsertedUnchanged)
{
    compiler = Make(QStringLiteral("MACRO M INLINE \"'{x'\";\r\nDEFINE X = {M};"));
    // Each call handles one statement: the first takes in the macro, the second the DEFINE, whose
    // value becomes the text {x.
    compiler->CheckSQL();
    EXPECT_NO_THROW(compiler->CheckSQL());
}

TEST_F(SchemaStatements, IncludesShareDefinesAndRunPostBodiesFirst)
{
    // The ids show the order. T is made first, then Late from the POST body at the end of the
    // included text, and U when the outer text goes on. The size of 7 in U comes from the DEFINE
    // inside the include.
    Compile(Dict + QStringLiteral("INCLUDE 'Inc.sql';\r\nCREATE TABLE U USING 'u' (X CHAR(Len));"),
            {{QStringLiteral("Inc.sql"),
              QStringLiteral("DEFINE Len = 7;\r\n"
                             "MACRO P INLINE \"\" POST \"CREATE TABLE Late USING 'l' (X CHAR(1));\";\r\n"
                             "{P}CREATE TABLE T USING 't' (X CHAR(1));")}});
    EXPECT_EQ(int(Table("T")->d.Id), 20);
    EXPECT_EQ(int(Table("Late")->d.Id), 21);
    EXPECT_EQ(int(Table("U")->d.Id), 22);
    EXPECT_EQ(int(Field("U", "X")->d.Size), 7);
}

TEST_F(SchemaStatements, DictionaryFolderRelativeToTheSchemaFile)
{
    TSQLCompiler c(QStringLiteral("CREATE DICTIONARY USING 'db' WITH REPLACE COMPAT;"));
    c.SetFilePath(QStringLiteral("/srv/schemas/main.sql"));
    QString seen;
    c.onBeforeDictCreate = [&](TSQLCompiler*, const QString& folder) { seen = folder; };
    c.CheckSQL();
    EXPECT_EQ(seen, QStringLiteral("/srv/schemas/db/"));
    ASSERT_NE(c.helperDict(), nullptr);
    EXPECT_EQ(c.helperDict()->fLocation, seen);
    EXPECT_EQ(c.helperDict()->GetDDTableCount(), 13);
    EXPECT_TRUE(c.createdFiles().isEmpty());
}

TEST_F(SchemaStatements, DomainsAttributesAndEnumerations)
{
    Compile(Dict + QStringLiteral("SET DOMAIN TYPE Art = INTEGER(1) : 'TArt = Byte';\r\n"
                                  "SET DOMAIN ENUMERATION Art = kaAlt: 'alt', kaNormal: normal;\r\n"
                                  "SET DOMAIN FLAGS Art = HIDDEN;\r\n"
                                  "SET DOMAIN TYPE Art2 = Art CASE;\r\n"
                                  "CREATE TABLE Konto USING 'k' (Art Art, Typ ENUMID, Name CHAR(10));\r\n"
                                  "SET DEFAULT Konto.Art = kaNormal;\r\n"
                                  "SET ENUMID 100 Konto.Typ = tA: 'A-Text': 'AT', tB: B;\r\n"
                                  "SET FLAGS Konto.Name = NO READ, NO WRITE;\r\n"
                                  "SET CHAR Konto.Name = 'a' ~ 'z', #95, x;\r\n"
                                  "SET RANGE Konto.Name = 'a' ~ 'm', n ~ #122;\r\n"
                                  "SET VALUES Konto.Name = 'eins', zwei;\r\n"));
    // Two domains are created here but three are counted: the one at index 0 was there before, so
    // Art is at index 1 with id 2 and Art2 at index 2.
    ASSERT_EQ(H()->GetDDDomainCount(), 3);
    EXPECT_EQ(H()->GetDDDomain(1)->GetOPTypeDef(), QStringLiteral("TArt = Byte"));
    EXPECT_EQ(int(H()->GetDDDomain(1)->d.Id), 2);
    EXPECT_EQ(int(H()->GetDDDomain(2)->d.Flags), 1);
    // A domain made from a domain refers to it and copies its attributes.
    EXPECT_EQ(Attr(nullptr, "Art2", atDomain), QByteArray("\x02\0", 2));
    EXPECT_EQ(Attr(nullptr, "Art2", atFlags), QByteArray("\x08\0", 2));
    EXPECT_EQ(Attr("Konto", "Art", atDomain), QByteArray("\x02\0", 2));
    EXPECT_EQ(Attr("Konto", "Art", atEnumeration), QByteArray("kaAlt\0alt\0kaNormal\0normal", 25));
    EXPECT_EQ(Attr("Konto", "Art", atDefault), QByteArray("1"));
    // A member takes three parts, its name and two texts, each ended by a zero byte; tB has no
    // second text and so an empty part. The base number follows as digits, 19 + 3 = 22 bytes. The
    // literal is split before 100 because \0 followed directly by digits would be read as one
    // octal escape.
    EXPECT_EQ(Attr("Konto", "Typ", atEnumID), QByteArray("tA\0A-Text\0AT\0tB\0B\0\0" "100", 22));
    EXPECT_EQ(Attr("Konto", "Name", atFlags), QByteArray("\x06\0", 2));
    EXPECT_EQ(Attr("Konto", "Name", atChar), QByteArray("a\0z_x", 5));
    EXPECT_EQ(Attr("Konto", "Name", atRange), QByteArray("a\0m\0n\0z", 7));
    EXPECT_EQ(Attr("Konto", "Name", atValues), QByteArray("eins\0zwei", 9));
    // The ENUMID field got an index of its own and a relation to the enumeration table.
    ASSERT_EQ(Segments("Konto", 0).size(), 1u);
    EXPECT_EQ(int(Segments("Konto", 0)[0]->d.Field), int(Field("Konto", "Typ")->d.Id));
    EXPECT_EQ(int(Segments("Konto", 0)[0]->d.Flags), 0x2000 | 0x103);
}

TEST_F(SchemaStatements, DomainFlagsAccumulateIntoOneAttribute)
{
    Compile(Dict + QStringLiteral("SET DOMAIN TYPE D = CHAR(4);\r\nSET DOMAIN FLAGS D = HIDDEN;\r\n"
                                  "SET DOMAIN FLAGS D = INIT;\r\nCREATE TABLE T USING 't' (F D (NOT NULL));"));
    int flags = 0;
    // Adds 1 for each row of the flags kind. Two rows would mean that the second SET DOMAIN FLAGS
    // had added a row instead of extending the first: HIDDEN 0x08 and INIT 0x10 join to 0x18, and
    // NOT NULL makes it 0x19 for the field.
    for (int i = 0; i < H()->GetDDDAttribCount(); ++i)
        flags += H()->GetDDDAttrib(i)->d.Type == AttribTypeToChar[atFlags];
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(Attr(nullptr, "D", atFlags), QByteArray("\x18\0", 2));
    // A field's own flags take the domain's in.
    EXPECT_EQ(Attr("T", "F", atFlags), QByteArray("\x19\0", 2));
    // Reads the dictionary from its folder again, so the merged row is proved in the stored
    // catalogue too and not just in the compiler's memory.
    std::unique_ptr<THelperDictionary> reread(THelperDictionary::CreateEx(QStringLiteral("R"), Folder(), 0, false, 0));
    int stored = 0;
    for (int i = 0; i < reread->GetDDDAttribCount(); ++i)
        if (reread->GetDDDAttrib(i)->d.Type == AttribTypeToChar[atFlags]) {
            ++stored;
            EXPECT_EQ(reread->GetDDDAttrib(i)->GetBuffer(), QByteArray("\x18\0", 2));
        }
    EXPECT_EQ(stored, 1);
}

TEST_F(SchemaStatements, RelationsNamesKindsRulesAndIndexReuse)
{
    Compile(Dict + QStringLiteral(
                       "CREATE TABLE Konto USING 'k' (PRIMARY KEY (Nr), Nr INTEGER(4), Name CHAR(20));\r\n"
                       "CREATE TABLE Zwei USING 'z' (PRIMARY KEY (A, B), A INTEGER(2), B INTEGER(2));\r\n"
                       "CREATE TABLE Buchung USING 'b' (PRIMARY KEY (Id), Id AUTOINC(4), KontoNr INTEGER(4),"
                       " K2 INTEGER(4), A INTEGER(2), B INTEGER(2), KName CHAR(20)) WITH INDEX (KName, Id, A, B);\r\n"
                       "CREATE FOREIGN KEY Kto Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (KName := Name);\r\n"
                       "CREATE FOREIGN KEY Rueck: Kto2 Buchung (KontoNr) REFERENCES Konto AS n:1 ON DELETE CASCADE;\r\n"
                       "CREATE FOREIGN KEY Kto3 Buchung (K2) REFERENCES Konto AS n:c OPTIMIZED ON DELETE SET TO NULL "
                       "ON UPDATE RESTRICT;\r\n"
                       "CREATE FOREIGN KEY Z1 Buchung (A, B) REFERENCES Zwei AS 1:1 ON DELETE SET FK TO NULL;\r\n"
                       "CREATE FOREIGN KEY Z2 Buchung (A, B) REFERENCES Zwei AS c:c;\r\n"));
    // Opened as an ordinary dictionary, so the relations are tested as objects built from the
    // stored catalogue and not as rows of the helper dictionary.
    std::unique_ptr<TDictionary> dict(TDictionary::CreateEx(QStringLiteral("R"), Folder(), 0, false, true));
    std::map<QString, const TRelate*> rel;
    for (const auto& r : dict->fRelations)
        rel[r->fName] = r.get();
    ASSERT_EQ(rel.size(), 5u);
    // Without a name before the colon the inverse name is built from the foreign table and the
    // key, here Buchung_Kto; Kto2 states its own, Rueck.
    EXPECT_EQ(rel["Kto"]->fInversename, QStringLiteral("Buchung_Kto"));
    EXPECT_EQ(rel["Kto"]->GetDenCount(), 1);
    EXPECT_EQ(rel["Kto2"]->fInversename, QStringLiteral("Rueck"));
    EXPECT_EQ(rel["Kto2"]->fDeleteRule, drCascade);
    // The first foreign-key index of a table with indexes 0 to 4 is number 5; the second
    // relation over the same field and kind reuses it; two fields always get an index of their own.
    EXPECT_EQ(rel["Kto"]->fDIndex->fNo, 5);
    EXPECT_EQ(rel["Kto2"]->fDIndex->fNo, 5);
    EXPECT_EQ(rel["Kto3"]->fDIndex->fNo, 6);
    EXPECT_EQ(rel["Kto3"]->fDeleteRule, drNullify);
    EXPECT_EQ(rel["Z1"]->fDIndex->fNo, 7);
    EXPECT_EQ(rel["Z1"]->fDeleteRule, drNullifyFK);
    EXPECT_EQ(rel["Z2"]->fDIndex->fNo, 8);
    EXPECT_EQ(dict->GetTable(QStringLiteral("Buchung"))->GetIndexByNo(5)->fName, QStringLiteral("rKto"));
    const TFileSpec spec = Spec("b");
    EXPECT_EQ(int(spec.Indices), 9);
    // n:c optimized: any-null with null value 0, duplicates allowed.
    const TKeySpec& k3 = spec.KeyBuff[6];
    EXPECT_EQ(int(k3.KeyNo), 0x80 | 6);
    EXPECT_EQ(int(k3.KeyFlags & 0x0FFF), 0x100 | 0x02 | 0x200 | 0x01);
    EXPECT_EQ(int(k3.NullValue), 0);
}

TEST_F(SchemaStatements, FindStartAndFindNextStepOverStatements)
{
    const QString text = QStringLiteral("DEFINE A = 1; SET 'x;y' C; DEFINE D = 2;");
    TSQLCompiler c(text);
    // FindStart looks for the nearest ";" as a character, also one inside a quoted text.
    c.SetCharIndex(int(text.indexOf(u'D', 20)) + 1);
    // Starts at the D of the last DEFINE, position 28. Going back, the nearest semicolon is number
    // 26, so the index ends at 27, the blank behind it.
    c.FindStart();
    EXPECT_EQ(c.charIndex(), int(text.indexOf(QStringLiteral(" DEFINE D"))) + 1);
    c.SetCharIndex(int(text.indexOf(QStringLiteral(" SET"))) + 1);
    c.FindNext(); // the quoted ";" does not end the statement
    EXPECT_EQ(c.charIndex(), int(text.indexOf(QStringLiteral(" DEFINE D"))) + 1);
    c.CheckSQL();
    EXPECT_TRUE(c.EOS());
}

TEST_F(SchemaStatements, AnEnumerationMemberNamedLikeADefineLeavesTheDefineAlone)
{
    // The first value of a name stays: inside the statement the member does not replace the
    // DEFINE, and afterwards the DEFINE is still there for every later statement.
    Compile(Dict + QStringLiteral("DEFINE kaNormal = 7;\r\n"
                                  "CREATE TABLE Konto USING 'k' (Art INTEGER(1), Zahl INTEGER(4), Wert INTEGER(4));\r\n"
                                  "SET ENUMERATION Konto.Art = kaAlt: 'alt', kaNormal: 'normal';\r\n"
                                  "SET DEFAULT Konto.Art = kaNormal + kaAlt;\r\n"
                                  "SET DEFAULT Konto.Zahl = kaNormal;\r\n"));
    // kaNormal keeps the 7 of the DEFINE and kaAlt is member 0, so 7 + 0 = 7. Had the member
    // replaced the DEFINE, the sum would be 1.
    EXPECT_EQ(Attr("Konto", "Art", atDefault), QByteArray("7"));
    EXPECT_EQ(Attr("Konto", "Zahl", atDefault), QByteArray("7"));
    // An identifier that is no DEFINE is gone after its statement.
    compiler = Make(Dict + QStringLiteral("CREATE TABLE Konto USING 'k' (Art INTEGER(1), Zahl INTEGER(4));\r\n"
                                          "SET ENUMERATION Konto.Art = kaAlt: 'alt', kaNormal: 'normal';\r\n"
                                          "SET DEFAULT Konto.Art = kaNormal;\r\n"
                                          "SET DEFAULT Konto.Zahl = kaNormal;\r\n"));
    // Without the DEFINE, kaNormal is known for Konto.Art, which has the enumeration, but not for
    // the INTEGER(4) field Zahl in the last statement. The wording of the error is left open.
    EXPECT_FALSE(CompileAll(*compiler, true).message.isEmpty());
}
