#pragma once
// A real client database in a temporary folder, created once from the embedded schema and copied
// for every test, opened as the client dictionary dbMandant.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

class MandantFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("MKENGINE_SYNC", "0");
        vorlage = std::make_unique<qktest::TempFolder>();
        vorlageDict = CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                                        vorlage->path() + QStringLiteral("/Mandant"));
        AbortAnyTransaction();
        Dictionaries()->Clear();
    }
    static void TearDownTestSuite() { vorlage.reset(); }

    void SetUp() override
    {
        const QString ziel = tmp.path() + QStringLiteral("/db/");
        QDir().mkpath(ziel);
        for (const QString& f : QDir(vorlageDict).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(vorlageDict).filePath(f), ziel + f)) << f.toStdString();
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), ziel, 0, false, true);
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            ASSERT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
    }

    // Inserts rec (initialised by the caller) and returns its status.
    static int16_t einfuegen(TRecord& rec)
    {
        rec.GetPB()->Insert();
        return rec.GetPB()->status();
    }

    qktest::TempFolder tmp;
    static inline std::unique_ptr<qktest::TempFolder> vorlage;
    static inline QString vorlageDict;
};
