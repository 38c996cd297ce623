#pragma once
// A client database for data-model tests: compiled once per test program from the schema
// resources, copied into a fresh folder for each test and opened as the client dictionary.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>
#include <stdexcept>

namespace qktest {

class MandantTestDb {
public:
    // Opens a copy of the compiled client database in a folder of its own as dbMandant.
    MandantTestDb() { OeffneKopie(m_tmp.path() + QStringLiteral("/Mandant/")); }
    ~MandantTestDb()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
    }
    MandantTestDb(const MandantTestDb&) = delete;
    MandantTestDb& operator=(const MandantTestDb&) = delete;

    QString folder() const { return m_tmp.path() + QStringLiteral("/Mandant/"); }

    // A copy of the compiled client database in ziel, opened as dbMandant with every layout bound.
    static void OeffneKopie(const QString& ziel)
    {
        const QString vorlage = Vorlage();
        QDir().mkpath(ziel);
        for (const QString& f : QDir(vorlage).entryList(QDir::Files))
            if (!QFile::copy(QDir(vorlage).filePath(f), ziel + f))
                throw std::runtime_error("cannot copy the client database template");
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), ziel, 0, false, true);
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            if (!cls->GetTable())
                throw std::runtime_error("a client table without its layout");
    }

    // Inserts an initialised record filled by fill and returns it.
    template <class Layout, class Fill>
    static std::unique_ptr<Layout> Insert(Fill fill)
    {
        auto rec = std::make_unique<Layout>();
        rec->Init();
        fill(*rec);
        rec->GetPB()->Insert();
        if (rec->GetPB()->status() != 0)
            throw std::runtime_error("insert failed");
        return rec;
    }

    // The compiled schema, made once per process (the engine is fast, the compiler is not). It
    // clears the dictionaries: call it before any database is opened.
    static QString Vorlage()
    {
        static std::unique_ptr<TempFolder> ordner;
        static QString dict;
        if (!ordner) {
            qputenv("MKENGINE_SYNC", "0");
            ordner = std::make_unique<TempFolder>();
            dict = CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                                     ordner->path() + QStringLiteral("/Mandant"));
            AbortAnyTransaction();
            Dictionaries()->Clear();
        }
        return dict;
    }

private:
    TempFolder m_tmp;
};

// A client database in folder/mandant/, with the system and program-global databases beside it
// (folder/system/, folder/fibu/) when asked, opened and closed by the test.
class MandantGlobalTestDb {
public:
    void Open(const QString& folder, bool global)
    {
        MandantTestDb::Vorlage();
        if (global) {
            TSettingsStore::SetFolder(folder + QStringLiteral("/settings"));
            InitializeDataModelUnits();
            DSystem::ConvertService = std::make_shared<NoDatabaseConversion>();
            DSystem::OpenDB(folder + QStringLiteral("/system/"));
            DFibu::OpenDB(folder + QStringLiteral("/fibu/"));
            m_global = true;
        }
        MandantTestDb::OeffneKopie(folder + QStringLiteral("/mandant/"));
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
    ~MandantGlobalTestDb() { Close(); }

    template <class Layout, class Fill>
    static std::unique_ptr<Layout> Insert(Fill fill) { return MandantTestDb::Insert<Layout>(fill); }

private:
    bool m_global = false;
};

} // namespace qktest
