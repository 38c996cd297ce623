// The layouts generated from the client database's schema resources: the database is created
// from the resources, and every table opens and takes a record through every key of its layout.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"
#include "datamodel/layouts/tests/LayoutRoundTrip.h"

#include "base/records/QKData.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The schema is compiled once for the suite; each test then opens a copy in its own folder, so
// records written by one test don't reach the next.
class ClientLayouts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        compiled = new qktest::TempFolder;
        compiledDb = CompileTemplateDatabase(QStringLiteral(QK_CLIENT_SCHEMA), compiled->path());
    }
    static void TearDownTestSuite()
    {
        delete compiled;
        compiled = nullptr;
    }
    void SetUp() override
    {
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"),
                                          CopyDatabase(compiledDb, tmp.path() + QStringLiteral("/Mandant/")), 0, false,
                                          true);
        // The layout classes must be bound to tables once the dictionary is open; a class without
        // one ends the test before its body runs.
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            ASSERT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    }
    void TearDown() override
    {
        // Transactions end while the dictionary still exists. The folder tmp is a member, so it is
        // removed only after the dictionary has been deleted.
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
    }

    qktest::TempFolder tmp;
    static inline qktest::TempFolder* compiled = nullptr;
    static inline QString compiledDb;
};

} // namespace

TEST_F(ClientLayouts, EveryTableHasALayoutOfItsRecordLength)
{
    int tables = 0;
    for (int i = 0; i < dbMandant->GetTableCount(); ++i) {
        TTable* t = dbMandant->GetTableI(i);
        // These tables have no class in DMandantBaseClasses(), so counting them would upset the
        // comparison at the end.
        if (t->GetDictionary() || t->fName == QLatin1String(EnumTableName()) || t->fName == TblInfoFormRights.name)
            continue;
        ++tables;
        SCOPED_TRACE(t->fName.toStdString());
        ASSERT_NE(t->fRecordClass, nullptr);
        std::unique_ptr<TRecord> r(t->fRecordClass->Create());
        // The row is packed, so its size must equal the sum of the field sizes; a padding byte or
        // a missing field would show here.
        int sum = 0;
        for (int f = 0; f < t->GetFieldCount(); ++f)
            sum += t->GetField(f)->fSize;
        EXPECT_EQ(r->GetSize(), sum);
    }
    EXPECT_EQ(size_t(tables), DMandantBaseClasses().size());
}

TEST_F(ClientLayouts, EveryTableRoundTripsThroughEveryKey)
{
    for (const TRecordClassInfo* cls : DMandantBaseClasses())
        ExpectRoundTrip(cls);
}

// The example table of the layout rules: keys, slots and its record length.
TEST_F(ClientLayouts, KontoHasTheDesignedKeysAndSlots)
{
    auto k = std::unique_ptr<TBaseKonto>(static_cast<TBaseKonto*>(TBaseKonto::StaticClass()->Create()));
    EXPECT_EQ(k->GetSize(), 38);
    // Starts at a value no key below uses, so the check proves that the call set it.
    int8_t no = -1;
    TKeyBuffer kb {};
    TBaseKonto::MakeKeyKtonr(no, kb, QStringLiteral("12"));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(KeyBufferBytes(kb), QByteArray("12          "));
    TBaseKonto::MakeKeyRSachkonto(no, kb, 5);
    EXPECT_EQ(no, 7);
    // The slot variables get their numbers here, so this must precede the checks on them. Slots
    // count from 0: 39 relations end at slot 38.
    k->SetupAutoRelations();
    EXPECT_EQ(k->fRelations->size(), size_t(39));
    EXPECT_EQ(rKontoKontoart, 0);
    EXPECT_EQ(rKontoAdresse, 3);
    EXPECT_EQ(rKontoEAOPHeader, 4);
    EXPECT_EQ(rKontoZahlungseingangOP_OP_Konto, 38);
    // The setter takes the ordinal, while the field holds base plus ordinal: 0 + 700 = 700.
    k->SKontoart_Nr(TKontoart(0));
    EXPECT_EQ(k->fKontoart_ID, 700);
    EXPECT_EQ(EIDTKontoart, 700);
}
