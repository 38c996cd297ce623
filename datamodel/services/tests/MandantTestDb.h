#pragma once
// A real client database for the services' tests: the client dictionary compiled once per test
// program from the embedded schema, copied into a fresh folder per test and opened as
// "Mandant". On request the system and program-global databases are opened beside it.

#include "base/records/SSMkAccConv.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

namespace qktest {

class MandantTestDb {
public:
    // Opens a client database in `folder`; with `global` the system and program-global
    // databases as well (folders beside it).
    void Open(const QString& folder, bool global)
    {
        qputenv("MKENGINE_SYNC", "0");
        // Compiling the template clears the dictionaries: before any database is opened.
        const QString vorlage = Vorlage();
        if (global) {
            TSettingsStore::SetFolder(folder + QStringLiteral("/settings"));
            InitializeDataModelUnits();
            DSystem::ConvertService = std::make_shared<NoConvert>();
            DSystem::OpenDB(folder + QStringLiteral("/system/"));
            DFibu::OpenDB(folder + QStringLiteral("/fibu/"));
            m_global = true;
        }
        const QString ziel = folder + QStringLiteral("/mandant/");
        QDir().mkpath(ziel);
        for (const QString& f : QDir(vorlage).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(vorlage).filePath(f), ziel + f)) << f.toStdString();
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), ziel, 0, false, true);
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            ASSERT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    }

    void Close()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        if (m_global) {
            FinalizeDataModelUnits();
            DSystem::ConvertService.reset();
            m_global = false;
        }
    }

    ~MandantTestDb() { Close(); }

    // Inserts an initialised and filled record and returns it.
    template <class Layout, class Fill>
    static std::unique_ptr<Layout> Insert(Fill fill)
    {
        auto rec = std::make_unique<Layout>();
        rec->Init();
        fill(*rec);
        rec->GetPB()->Insert();
        EXPECT_EQ(0, rec->GetPB()->status());
        return rec;
    }

private:
    class NoConvert : public IDBConvert {
    public:
        std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
        void ThirdPass(int) override { }
    };

    // The compiled client dictionary, shared by all tests of the program.
    static QString Vorlage()
    {
        static TempFolder folder;
        static const QString dict = [] {
            const QString d = CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                                                folder.path() + QStringLiteral("/Mandant"));
            AbortAnyTransaction();
            Dictionaries()->Clear();
            return d;
        }();
        return dict;
    }

    bool m_global = false;
};

} // namespace qktest
