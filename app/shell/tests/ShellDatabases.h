#pragma once
// Real system, program-global and client databases in a temporary folder, closed and opened
// again on request so that tests see what survives a restart of the program.

#include "base/records/QKData.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/layouts/SchemaFiles.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

class NoConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

class ShellDatabases : public ::testing::Test {
protected:
    // The client schema is compiled once per run; each test copies its files.
    static void SetUpTestSuite()
    {
        qputenv("MKENGINE_SYNC", "0");
        if (!compiled()) {
            compiled() = std::make_unique<QTemporaryDir>();
            clientSource() = CompileSchemaFile(QStringLiteral(QK_SCHEMA_DIR "/Mandant.sql"),
                                               compiled()->path() + QStringLiteral("/db"));
            AbortAnyTransaction();
            Dictionaries()->Clear();
            // Opened once cached, the compiled client carries its schema cache into every copy.
            delete TDictionary::CreateEx(QStringLiteral("Mandant"), clientSource(), 0, true, true);
            AbortAnyTransaction();
            Dictionaries()->Clear();
        }
    }
    void SetUp() override
    {
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        const QString client = tmp.file(QStringLiteral("Mandant")) + u'/';
        ASSERT_TRUE(QDir().mkpath(client));
        for (const QString& f : QDir(clientSource()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(clientSource()).filePath(f), client + f));
        Open();
    }
    void TearDown() override { Close(); }

    void Open()
    {
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<NoConvert>();
        qktest::OeffneGlobaleDatenbanken(tmp.file(QStringLiteral("system")) + u'/', tmp.file(QStringLiteral("fibu")) + u'/');
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), tmp.file(QStringLiteral("Mandant")) + u'/', 0, true, true);
    }
    void Close()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        FinalizeDataModelUnits();
        DSystem::ConvertService.reset();
    }
    // Closes every database and opens them again from their files.
    void Restart()
    {
        Close();
        Open();
    }
    static int32_t AddUser(const char* login)
    {
        DSystemBase::TBaseSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.GetPB()->Insert();
        DFibuKl::TPBenutzer u;
        u.Init();
        u.fSBenutzer_ID = s.fID;
        u.GetPB()->Insert();
        return s.fID;
    }

    // Removed when the test program ends, also after a failed test.
    static std::unique_ptr<QTemporaryDir>& compiled()
    {
        static std::unique_ptr<QTemporaryDir> dir;
        return dir;
    }
    static QString& clientSource()
    {
        static QString s;
        return s;
    }
    qktest::TempFolder tmp;
};

} // namespace shelltest
