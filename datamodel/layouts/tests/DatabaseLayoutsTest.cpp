// The layouts generated from the schema resources of the four databases: each database is
// created from its resources, and every table opens and takes a record through every key of its
// layout.

#include "datamodel/layouts/DExpImpBase.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/layouts/tests/LayoutRoundTrip.h"

#include "base/records/QKData.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

#include <map>
#include <memory>

namespace {

// One test parameter. dict is the address of the global dictionary pointer, so that the fixture
// can set and clear it, and classes is a function, so the list is fetched when a test asks for it.
struct Database {
    const char* name;   // dictionary name
    const char* schema; // resource file
    TDictionary** dict;
    const std::vector<const TRecordClassInfo*>& (*classes)();
};

const Database Databases[] = {
    {"Mandant", "Mandant.sql", &dbMandant, &DMandantBaseClasses},
    {"Fibu", "Fibu.sql", &DFibuBase::dbFibu, &DFibuBase::DFibuBaseClasses},
    {"System", "System.sql", &DSystemBase::dbSystem, &DSystemBase::DSystemBaseClasses},
    {"ExpImp", "ExpImp.sql", &DExpImpBase::dbExpImp, &DExpImpBase::DExpImpBaseClasses},
};

// tmp belongs to one test, while folders and compiled are static and live for the whole run.
// ClientLayouts inherits the same statics, so its tests reuse a Mandant database that is already
// compiled.
class DatabaseLayouts : public ::testing::TestWithParam<Database> {
protected:
    void SetUp() override
    {
        const Database& db = GetParam();
        // Each database is compiled once per run; every test works on a fresh copy of its files.
        if (!folders)
            folders = std::make_unique<qktest::TempFolder>();
        // operator[] adds an empty string for a name seen for the first time, and that means "not
        // compiled yet". The reference writes the result back into the map; if the compile throws,
        // the entry stays empty and the next test tries again.
        QString& source = compiled[db.name];
        if (source.isEmpty())
            source = CompileTemplateDatabase(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QString::fromLatin1(db.schema)),
                                             folders->path() + u'/' + QString::fromLatin1(db.name));
        *db.dict = TDictionary::CreateEx(QString::fromLatin1(db.name),
                                         CopyDatabase(source, tmp.path() + QStringLiteral("/db/")), 0, false, true);
        // GetTable ties each class to its table in the new dictionary. A failure here ends SetUp
        // and skips the test body, but TearDown still runs.
        for (const TRecordClassInfo* cls : db.classes())
            ASSERT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    }
    void TearDown() override
    {
        // An open transaction has to end before its dictionary is deleted. tmp is destroyed after
        // TearDown, so the dictionary is gone before the folder object is.
        AbortAnyTransaction();
        delete *GetParam().dict;
        *GetParam().dict = nullptr;
    }

    qktest::TempFolder tmp;
    static inline std::unique_ptr<qktest::TempFolder> folders;
    static inline std::map<QString, QString> compiled;
};

// GoogleTest appends this to the test name in place of an index, so the names must be unique and
// consist of letters, digits or underscores.
std::string NameOf(const ::testing::TestParamInfo<Database>& info) { return info.param.name; }

} // namespace

TEST_P(DatabaseLayouts, EveryTableHasALayoutOfItsRecordLength)
{
    TDictionary* dict = *GetParam().dict;
    size_t tables = 0;
    for (int i = 0; i < dict->GetTableCount(); ++i) {
        TTable* t = dict->GetTableI(i);
        // Tables that belong to the dictionary itself, the enumeration table and the form rights
        // table are not counted, because the total is compared with the list of generated classes.
        if (t->GetDictionary() || t->fName == QLatin1String(EnumTableName()) || t->fName == TblInfoFormRights.name)
            continue;
        ++tables;
        SCOPED_TRACE(t->fName.toStdString());
        ASSERT_NE(t->fRecordClass, nullptr);
        std::unique_ptr<TRecord> r(t->fRecordClass->Create());
        int sum = 0;
        // The record size must equal the sum of the dictionary's field sizes, so a single padding
        // byte between two fields would show here.
        for (int f = 0; f < t->GetFieldCount(); ++f)
            sum += t->GetField(f)->fSize;
        EXPECT_EQ(r->GetSize(), sum);
    }
    EXPECT_EQ(tables, GetParam().classes().size());
}

TEST_P(DatabaseLayouts, EveryTableRoundTripsThroughEveryKey)
{
    // A fatal failure inside ExpectRoundTrip leaves only that call, so the remaining classes are
    // still checked.
    for (const TRecordClassInfo* cls : GetParam().classes())
        ExpectRoundTrip(cls);
}

// With an empty prefix the test names start directly with the suite name.
INSTANTIATE_TEST_SUITE_P(, DatabaseLayouts, ::testing::ValuesIn(Databases), NameOf);

// Text fields a new record fills with blanks: those the schema gives INIT and those without a
// default (the fields marked false stayed NUL before every layout blanked them).
struct NewRecordText {
    const char* database;
    const char* table;
    const char* field;
    // true expects the whole field to be blanks, false expects NUL bytes.
    bool blanks;
};

const NewRecordText NewRecordTexts[] = {
    {"Fibu", "Mandant", "Bezeichnung", true},
    {"Fibu", "UebersetzungVon", "Text", true},
    {"Fibu", "Mandant", "Ordner", true},
    {"Mandant", "Abteilung", "Bezeichnung", true},
    {"Mandant", "Bank", "Plz", true},
    {"Mandant", "Finanzamt", "Ort", true},
    {"Mandant", "Gliederschluessel", "FormatDel00", true},
    {"Mandant", "Gliederschluessel", "FormatDel09", true},
    {"Mandant", "Mandanteinstellungen", "GenKey", true},
    {"Mandant", "Mwst_Bereich", "Bezeichnung", true},
    {"Mandant", "Tour", "Matchcode", true},
    {"Mandant", "VOZera", "MD5", true},
    {"Mandant", "Lieferart", "Code", true},
    {"Mandant", "KoreZusatzfeld4", "Bezeichnung", true},
    {"Mandant", "Belegart", "LetzteBelegnummer", true},
    {"System", "SBenutzer", "Workflow_Password", true},
    {"System", "SBenutzer", "Telefonleitung", true},
    {"ExpImp", "ExpImpKopf", "PK", true},
};

TEST_P(DatabaseLayouts, ANewRecordHasBlanksOnlyWhereItsLayoutFillsThem)
{
    TDictionary* dict = *GetParam().dict;
    for (const NewRecordText& c : NewRecordTexts) {
        // Rows of the other databases are passed over; for ExpImp one row is left.
        if (qstrcmp(c.database, GetParam().name) != 0)
            continue;
        SCOPED_TRACE(std::string(c.table) + '.' + c.field);
        TTable* t = dict->GetTableByName(QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->fRecordClass, nullptr);
        const TField* f = t->GetFieldByName(QString::fromLatin1(c.field));
        std::unique_ptr<TRecord> r(t->fRecordClass->Create());
        // The raw bytes are compared over the full field size, because a text accessor answers an
        // empty string for a field of blanks and would hide what the fill byte is.
        const QByteArray bytes(reinterpret_cast<const char*>(f->FieldPtr(r.get())), f->fSize);
        EXPECT_EQ(bytes, QByteArray(f->fSize, c.blanks ? ' ' : '\0'));
    }
}

// No table of any database leaves NUL bytes in a fixed text field of a new record.
TEST_P(DatabaseLayouts, NoNewRecordHasNulBytesInAFixedTextField)
{
    for (const TRecordClassInfo* cls : GetParam().classes()) {
        TTable* t = cls->GetTable();
        std::unique_ptr<TRecord> r(cls->Create());
        for (int i = 0; i < t->GetFieldCount(); ++i) {
            const TField* f = t->GetField(i);
            // Only type 0, the fixed text, is checked; in a number a zero byte is an ordinary part
            // of the value.
            if (f->fDataType != 0)
                continue;
            const QByteArray bytes(reinterpret_cast<const char*>(f->FieldPtr(r.get())), f->fSize);
            EXPECT_FALSE(bytes.contains('\0')) << t->fName.toStdString() << '.' << f->fName.toStdString();
        }
    }
}

// The example table of the layout rules: keys, slots and its record length.
class ClientLayouts : public DatabaseLayouts { };

TEST_P(ClientLayouts, KontoHasTheDesignedKeysAndSlots)
{
    auto k = std::unique_ptr<TBaseKonto>(static_cast<TBaseKonto*>(TBaseKonto::StaticClass()->Create()));
    EXPECT_EQ(k->GetSize(), 38);
    // The key number starts at -1, which is no key, so a builder that did not set it would fail
    // the check below.
    int8_t no = -1;
    TKeyBuffer kb {};
    // The builder pads the text to the 12 bytes of its segment: "12" becomes two digits and ten
    // blanks.
    TBaseKonto::MakeKeyKtonr(no, kb, QStringLiteral("12"));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(KeyBufferBytes(kb), QByteArray("12          "));
    TBaseKonto::MakeKeyRSachkonto(no, kb, 5);
    EXPECT_EQ(no, 7);
    // The slot variables are read after this call has built the list. They count from 0, so the
    // last of 39 slots is 38.
    k->SetupAutoRelations();
    EXPECT_EQ(k->fRelations->size(), size_t(39));
    EXPECT_EQ(rKontoKontoart, 0);
    EXPECT_EQ(rKontoAdresse, 3);
    EXPECT_EQ(rKontoEAOPHeader, 4);
    EXPECT_EQ(rKontoZahlungseingangOP_OP_Konto, 38);
    // The setter takes the member's number and stores the enumeration's base plus that number,
    // here 700 + 0.
    k->SKontoart_Nr(TKontoart(0));
    EXPECT_EQ(k->fKontoart_ID, 700);
    EXPECT_EQ(EIDTKontoart, 700);
}

// Two new addresses without GLN both go in: the unique GLN key leaves out blank values only.
TEST_P(ClientLayouts, TwoAddressesWithoutGlnDoNotCollide)
{
    // Number and company name differ between the two rows, so a failing second insert would not
    // come from those fields.
    for (const char* nummer : {"1", "2"}) {
        TBaseAdresse a;
        a.SNummer(QString::fromLatin1(nummer));
        a.SFirmenname_1(QStringLiteral("Firma ") + QString::fromLatin1(nummer));
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0) << nummer;
    }
}

// Databases[0] must remain Mandant, since these tests use that database's classes. The tests of
// DatabaseLayouts are not repeated for this suite.
INSTANTIATE_TEST_SUITE_P(, ClientLayouts, ::testing::Values(Databases[0]), NameOf);
