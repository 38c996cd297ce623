// Compiling into a real folder: engine files and catalogue rows that the record layer opens and
// reads back, the catalogue's self-description and the checks that only writing can make.

#include "base/schema/tests/SchemaTestSupport.h"

#include "base/records/SSMkAccDictRead.h"
#include "base/records/SSMkAccNamed.h"
#include "base/values/Values.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

// Len is not defined here but in the text that includes this one, so KontoNr becomes CHAR(10) only
// if the definition reaches into the include. The flags are set by two separate statements on
// purpose: the second must add INIT without losing HIDDEN.
const char* const Shared =
    "-- shared domains\r\n"
    "SET DOMAIN TYPE KontoNr = CHAR(Len) : 'TKontoNr = string[10]';\r\n"
    "SET DOMAIN FLAGS KontoNr = HIDDEN;\r\n"
    "SET DOMAIN FLAGS KontoNr = INIT;\r\n"
    "SET DOMAIN TYPE Art = INTEGER(1);\r\n"
    "SET DOMAIN ENUMERATION Art = kaAlt: 'alt', kaNormal: normal;\r\n";

// Order matters: Len is defined before the INCLUDE that uses it, and the domains exist before the
// tables whose fields have them as types. The call Betrag('Saldo') puts "Saldo CURRENCY" into the
// field list, and its POST part gives "SET FORMAT Konto.Saldo = '#,##0.00';", which needs the
// field to exist. Both foreign keys lie on the same field, once without and once with an inverse
// name.
const char* const Main =
    "DEFINE Len = 10;\r\n"
    "MACRO Betrag(n) INLINE \"{n} CURRENCY\" POST \"SET FORMAT Konto.{n} = '#,##0.00';\";\r\n"
    "CREATE DICTIONARY USING 'db';\r\n"
    "INCLUDE 'Shared.sql';\r\n"
    "CREATE TABLE Konto USING 'Konto.dat' OWNER 'abc' OWNERACCESS READ (PRIMARY KEY (Nr), Nr KontoNr,\r\n"
    "  Name CHAR(30), Art Art, Typ ENUMID, {Betrag('Saldo')}, Werte INTEGER(2)[3] (NOT NULL))\r\n"
    "  WITH INDEX (ByName: Name UNIQUE MOD CASE);\r\n"
    "SET DEFAULT Konto.Art = kaNormal;\r\n"
    "SET ENUMID 100 Konto.Typ = tA: 'A-Text': 'AT', tB: B;\r\n"
    "CREATE TABLE Buchung USING 'Buch.dat' (PRIMARY KEY (Id), Id AUTOINC(4), KontoNr KontoNr,\r\n"
    "  KName CHAR(30), Text NOTE(100));\r\n"
    "CREATE FOREIGN KEY Kto Buchung (KontoNr) REFERENCES Konto AS n:1 DENORMALIZE (KName := Name);\r\n"
    "CREATE FOREIGN KEY Rueck: Kto2 Buchung (KontoNr) REFERENCES Konto AS n:1 ON DELETE CASCADE;\r\n";

class SchemaWrite : public SchemaFolderTest { };

const TDDField* FieldOf(THelperDictionary* d, const char* table, const char* field)
{
    return d->GetDDFieldByName(QString::fromLatin1(table), QString::fromLatin1(field));
}

} // namespace

// Compiles once and then looks at the result in three ways: as catalogue rows, as the run-time
// dictionary, and by storing and fetching a record. Offsets, numbers and names expected below all
// follow from Main and Shared, so a change to either text has to be carried through here.
TEST_F(SchemaWrite, SchemaTextBecomesFilesThatTheRecordLayerReadsBack)
{
    Compile(QString::fromLatin1(Main), {{QStringLiteral("Shared.sql"), QString::fromLatin1(Shared)}});
    // Borrowed from the compiler held by the fixture, unlike the two dictionaries opened below,
    // which the test owns.
    THelperDictionary* compiled = compiler->helperDict();
    ASSERT_NE(compiled, nullptr);
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("Konto.dat")));
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("Buch.dat")));

    // Read back, once as the run-time model and once as catalogue rows: field for field the same.
    std::unique_ptr<THelperDictionary> reread(
        THelperDictionary::CreateEx(QStringLiteral("Reread"), Folder(), 0, false, 0));
    ASSERT_EQ(reread->GetDDFieldCount(), compiled->GetDDFieldCount());
    for (int i = 0; i < compiled->GetDDFieldCount(); ++i) {
        const TDDField* a = compiled->GetDDField(i);
        // Paired by id and not by position, so the comparison doesn't depend on both dictionaries
        // holding their fields in the same order.
        const TDDField* b = reread->GetDDFieldById(a->d.Id);
        SCOPED_TRACE(a->GetName().toStdString());
        EXPECT_EQ(b->GetName(), a->GetName());
        EXPECT_EQ(int(b->d.File), int(a->d.File));
        EXPECT_EQ(int(b->d.DataType), int(a->d.DataType));
        EXPECT_EQ(int(b->d.Offset), int(a->d.Offset));
        EXPECT_EQ(int(b->d.Size), int(a->d.Size));
        EXPECT_EQ(int(b->d.Flags), int(a->d.Flags));
    }
    EXPECT_EQ(reread->GetDDIndexCount(), compiled->GetDDIndexCount());
    EXPECT_EQ(reread->GetDDEAttribCount(), compiled->GetDDEAttribCount());
    EXPECT_EQ(reread->GetDDAttribCount(), compiled->GetDDAttribCount());
    // KontoNr and Art from the include, plus the ENUMID domain that a fresh catalogue already has.
    EXPECT_EQ(reread->GetDDDomainCount(), 3);
    EXPECT_EQ(reread->GetDDTableById(20)->GetName(), QStringLiteral("Konto"));

    std::unique_ptr<TDictionary> dict(TDictionary::CreateEx(QStringLiteral("Opened"), Folder(), 0, false, true));
    TTable* konto = dict->GetTable(QStringLiteral("Konto"));
    ASSERT_NE(konto, nullptr);
    // Fields lie without gaps, each offset being the previous offset plus the previous size: Typ
    // at 41 with 4 bytes puts Saldo at 45, and its 8 bytes put Werte1 at 53. Werte INTEGER(2)[3]
    // becomes three numbered fields, which makes eight fields in all.
    struct Expect {
        const char* name;
        uint8_t type;
        int offset, size;
    } fields[] = {{"Nr", 0, 0, 10},   {"Name", 0, 10, 30},   {"Art", 1, 40, 1},     {"Typ", 1, 41, 4},
                  {"Saldo", 19, 45, 8}, {"Werte1", 1, 53, 2}, {"Werte2", 1, 55, 2}, {"Werte3", 1, 57, 2}};
    ASSERT_EQ(konto->GetFieldCount(), 8);
    for (const Expect& e : fields) {
        SCOPED_TRACE(e.name);
        const TField* f = konto->GetFieldByName(QString::fromLatin1(e.name));
        EXPECT_EQ(f->fDataType, e.type);
        EXPECT_EQ(f->fOffset, e.offset);
        EXPECT_EQ(f->fSize, e.size);
    }
    // Domain flags accumulate, arrays carry their flag, the macro's POST body gave a format.
    const TField* nr = konto->GetFieldByName(QStringLiteral("Nr"));
    EXPECT_TRUE(nr->GetIsHidden() && nr->GetIsInit());
    EXPECT_TRUE(konto->GetFieldByName(QStringLiteral("Werte3"))->GetIsArray());
    EXPECT_TRUE(konto->GetFieldByName(QStringLiteral("Werte3"))->GetIsNotNull());
    EXPECT_EQ(konto->GetFieldByName(QStringLiteral("Saldo"))->GetFormatStr(), QStringLiteral("#,##0.00"));
    // The default was written as kaNormal but is stored as the value's number. Numbering of this
    // enumeration starts at 0, so kaAlt is 0 and kaNormal 1.
    EXPECT_EQ(konto->GetFieldByName(QStringLiteral("Art"))->GetDefaultStr(), QStringLiteral("1"));
    QStringList ids;
    konto->GetFieldByName(QStringLiteral("Art"))->GetEnumIds(&ids);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("kaAlt"), QStringLiteral("kaNormal")}));
    // SET ENUMID 100 numbers its values upwards from 100, so tB, the second one, is 101.
    EXPECT_EQ(konto->GetFieldByName(QStringLiteral("Typ"))->GetEnumTextByID(101), QStringLiteral("B"));

    // Indexes: primary 0, the named one 1, the enumeration field's own index 2.
    ASSERT_NE(konto->GetIndexByNo(1), nullptr);
    EXPECT_EQ(konto->GetIndexByNo(1)->fName, QStringLiteral("ByName"));
    EXPECT_TRUE(konto->GetIndexByNo(1)->GetUnique());
    ASSERT_NE(konto->GetIndexByNo(2), nullptr);
    // An enumeration field gets an index without being asked for one, named 'r' plus the field
    // name.
    EXPECT_EQ(konto->GetIndexByNo(2)->fName, QStringLiteral("rTyp"));

    // Relations: the two foreign keys share one index; the enumeration field refers to D$Enum.
    TTable* buchung = dict->GetTable(QStringLiteral("Buchung"));
    ASSERT_NE(buchung, nullptr);
    int kto = 0;
    for (const auto& r : dict->fRelations) {
        if (r->fName == QLatin1String("Kto")) {
            ++kto;
            // Without an inverse name in the statement it is formed from table and relation; Kto2
            // below names its own, Rueck.
            EXPECT_EQ(r->fInversename, QStringLiteral("Buchung_Kto"));
            // Number 0 is the primary key on Id, so the foreign key index is number 1. Kto2 is
            // expected on the same number, as it covers the same field.
            EXPECT_EQ(r->fDIndex->fNo, 1);
            EXPECT_EQ(r->GetDenCount(), 1);
        } else if (r->fName == QLatin1String("Kto2")) {
            EXPECT_EQ(r->fInversename, QStringLiteral("Rueck"));
            EXPECT_EQ(r->fDeleteRule, drCascade);
            EXPECT_EQ(r->fDIndex->fNo, 1);
        } else if (r->fName == QLatin1String("Typ")) {
            EXPECT_EQ(r->fPTable->fName, QStringLiteral("D$Enum"));
            EXPECT_EQ(r->fInversename, QStringLiteral("Konto_Typ"));
        }
    }
    EXPECT_EQ(kto, 1);
    // The primary key and the one index shared by Kto and Kto2; a separate index for each key
    // would make three.
    EXPECT_EQ(buchung->GetIndexCount(), 2);

    // The enumeration values are rows of D$Enum.
    {
        CatalogueScope scope(dict.get());
        TDDEnum e;
        // The key has to be set before Get looks the row up. Number 100 is tA, written as
        // 'A-Text': 'AT', the long text first and the short one second.
        e.SetKeyId(100);
        e.GetPB()->Get(5);
        EXPECT_EQ(e.GetText(), QStringLiteral("A-Text"));
        EXPECT_EQ(e.GetShort(), QStringLiteral("AT"));
    }

    // A row written through the new table's file comes back with its values.
    {
        TNamedAccess acc;
        acc.SetDictionary(dict.get());
        acc.SetTableName(QStringLiteral("Konto"));
        TRecord* rec = acc.GetDataRec();
        acc.CreateValue(QStringLiteral("Nr"))->SetAsString(QStringLiteral("4711"));
        acc.CreateValue(QStringLiteral("Name"))->SetAsString(QStringLiteral("Kasse"));
        // 101 is one of the two numbers defined for Typ, a field that refers to D$Enum.
        acc.CreateValue(QStringLiteral("Typ"))->SetAsString(QStringLiteral("101"));
        rec->GetPB()->Insert();
        // Index 1 is ByName. Its key buffer is filled while the record still holds the inserted
        // values, and only then is the record reset, so what is compared afterwards has to come
        // from First.
        rec->GetPB()->SetKeyNo(1);
        rec->ExtractToKeyBuffer(1, rec->GetPB()->keyBuffer());
        rec->InitNullChars();
        rec->GetPB()->First();
        EXPECT_EQ(acc.CreateValue(QStringLiteral("Name"))->GetAsString(), QStringLiteral("Kasse"));
        EXPECT_EQ(acc.CreateValue(QStringLiteral("Nr"))->GetAsString(), QStringLiteral("4711"));
        // Gives back the record taken with GetDataRec; rec must not be used after this.
        acc.ReleaseDataRec();
    }
}

namespace {

// Sets the default locale for the scope and restores the previous one.
struct LocaleScope {
    // The old default is already in saved when this body runs, because members are initialised
    // before it.
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved); }
    // A default-constructed QLocale takes on the current default locale, and that is how the
    // previous one is remembered without an initialiser. Setting the new locale any earlier than
    // in the constructor body would save the wrong one.
    QLocale saved;
};

} // namespace

// The same text is compiled once under a German and once under the C locale, and each result is
// read under both. German writes a decimal comma, so any step that followed the default locale
// would change the stored text or misread it.
TEST_F(SchemaWrite, RealDefaultAndNullValuesKeepTheirExactValueUnderEveryLocale)
{
    // Expected values are computed as long double and rounded to double only in the comparison.
    struct Case {
        const char* expr;
        long double value;
    } cases[] = {
        {"1.125 / 4", 0.28125L},     {"0.1", 0.1L}, {"-0.0025", -0.0025L},
        {"1234567.75", 1234567.75L}, {"1234567.5 * 0.001", 1234567.5L * 0.001L}, {"2 / 3", 2.0L / 3.0L},
    };
    QString fields, sets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        fields += QStringLiteral("%1B%2 FLOAT(8), N%2 FLOAT(8)").arg(i ? QStringLiteral(", ") : QString()).arg(i);
        // The brackets are needed for negative cases: "-0.0025" gives -(-0.0025), which is 0.0025,
        // while "--0.0025" would start a comment, as the first line of Shared does.
        sets += QStringLiteral("SET DEFAULT T.B%1 = %2;\r\nSET NULL T.N%1 = -(%2);\r\n").arg(i).arg(QLatin1String(cases[i].expr));
    }
    // Amounts take the same stored text.
    struct Amount {
        const char* expr;
        int64_t raw;
    } amounts[] = {{"20.5 / 4", 51250}, {"-0.0025", -25}, {"1234567.75", 12345677500}, {"0.00005", 0}, {"7", 70000}};
    for (size_t i = 0; i < std::size(amounts); ++i) {
        // The leading comma is right even for the first amount, because the B and N fields already
        // stand before it.
        fields += QStringLiteral(", C%1 CURRENCY").arg(i);
        sets += QStringLiteral("SET DEFAULT T.C%1 = %2;\r\n").arg(i).arg(QLatin1String(amounts[i].expr));
    }
    const QString text = QStringLiteral("CREATE DICTIONARY USING 'db';\r\nCREATE TABLE T USING 't' (%1);\r\n").arg(fields) + sets;
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale c(QLocale::C);
    QStringList stored[2];
    for (int written = 0; written < 2; ++written) {
        {
            // Covers the compilation only. The previous default is back before the dictionary is
            // opened, and the reading loops set their own locale.
            LocaleScope scope(written ? c : german);
            QDir(Folder()).removeRecursively();
            Compile(text);
        }
        std::unique_ptr<TDictionary> dict(
            TDictionary::CreateEx(QStringLiteral("Real%1").arg(written), Folder(), 0, false, true));
        const TTable* t = dict->GetTable(QStringLiteral("T"));
        ASSERT_NE(t, nullptr);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].expr);
            const TField* b = t->GetFieldByName(QStringLiteral("B%1").arg(i));
            const TField* n = t->GetFieldByName(QStringLiteral("N%1").arg(i));
            stored[written].append(b->GetDefaultStr());
            // Read back under either locale: the stored text reads the same everywhere.
            for (const QLocale& reading : {german, c}) {
                LocaleScope scope(reading);
                auto def = b->CreateDefaultValue();
                auto null = n->CreateNullValueOfAttribs();
                // Compared for exact equality, so the stored text needs enough digits to give back
                // the same double, also for 2 / 3, which has no finite decimal form. The cast is
                // unchecked and relies on the field being declared FLOAT(8).
                EXPECT_EQ(static_cast<TValueFloat*>(def.get())->GetAsDouble(), double(cases[i].value))
                    << b->GetDefaultStr().toStdString();
                EXPECT_EQ(static_cast<TValueFloat*>(null.get())->GetAsDouble(), double(-cases[i].value));
            }
        }
        for (size_t i = 0; i < std::size(amounts); ++i) {
            SCOPED_TRACE(amounts[i].expr);
            const TField* amount = t->GetFieldByName(QStringLiteral("C%1").arg(i));
            for (const QLocale& reading : {german, c}) {
                LocaleScope scope(reading);
                auto def = amount->CreateDefaultValue();
                EXPECT_EQ(static_cast<TValueCurrency*>(def.get())->GetAsCurr().Raw(), amounts[i].raw)
                    << amount->GetDefaultStr().toStdString();
            }
        }
        // Both users of the folder go before CloseUnused, which could not count their dictionaries
        // as unused while they are held; the next pass then deletes and rebuilds the same folder.
        dict.reset();
        compiler.reset();
        Dictionaries()->CloseUnused();
    }
    // Equal values are not enough: the text in the catalogue itself must not depend on the locale
    // it was written under.
    EXPECT_EQ(stored[0], stored[1]);
}

TEST_F(SchemaWrite, AnArrayOfEnumerationFieldsRelatesItsFirstElement)
{
    // The enumeration hangs on the domain, so both arrays get it through their type. The "~" marks
    // where the element number goes: Zahl~Art gives Zahl1Art and Zahl2Art, while Typ has its
    // number at the end.
    Compile(QStringLiteral("CREATE DICTIONARY USING 'db';\r\n"
                           "SET DOMAIN TYPE Art = INTEGER(4);\r\nSET DOMAIN ENUMID 100 Art = a: 'A', b: 'B';\r\n"
                           "CREATE TABLE Konto USING 'k' (Nr INTEGER(4), Typ Art[3], Zahl~Art Art[2]);\r\n"));
    std::unique_ptr<TDictionary> dict(TDictionary::CreateEx(QStringLiteral("Arr"), Folder(), 0, false, true));
    ASSERT_NE(dict->GetTable(QStringLiteral("Konto")), nullptr);
    QStringList seen;
    for (const auto& r : dict->fRelations) {
        // Passes over relations that have no referring table or belong to another one, so seen
        // holds Konto's alone.
        if (r->fDTable == nullptr || r->fDTable->fName != QLatin1String("Konto"))
            continue;
        seen.append(r->fName);
        SCOPED_TRACE(r->fName.toStdString());
        EXPECT_EQ(r->fInversename, QStringLiteral("Konto_") + r->fName);
        EXPECT_EQ(r->fPTable->fName, QStringLiteral("D$Enum"));
        // The relation's index lies on the element it names, so the referential check tests it.
        ASSERT_NE(r->fDIndex, nullptr);
        ASSERT_EQ(r->fDIndex->GetSegmentCount(), 1);
        ASSERT_NE(r->fDIndex->fSegments[0]->fField, nullptr);
        EXPECT_EQ(r->fDIndex->fSegments[0]->fField->fName, r->fName);
    }
    seen.sort();
    // One relation for each array and not one for each element: Typ2, Typ3 and Zahl2Art must not
    // appear.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Typ1"), QStringLiteral("Zahl1Art")}));
}
