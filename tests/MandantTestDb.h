#pragma once
// A client database for data-model tests: compiled once per test program from the schema
// resources, copied into a fresh folder for each test and opened as the client dictionary.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>
#include <stdexcept>

namespace qktest {

class MandantTestDb {
public:
    // Opens a copy of the compiled client database in a folder of its own as dbMandant.
    MandantTestDb()
    {
        const QString ziel = m_tmp.path() + QStringLiteral("/Mandant/");
        QDir().mkpath(ziel);
        const QString vorlage = Vorlage();
        for (const QString& f : QDir(vorlage).entryList(QDir::Files))
            if (!QFile::copy(QDir(vorlage).filePath(f), ziel + f))
                throw std::runtime_error("cannot copy the client database template");
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), ziel, 0, false, true);
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            cls->GetTable();
    }
    ~MandantTestDb()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
    }
    MandantTestDb(const MandantTestDb&) = delete;
    MandantTestDb& operator=(const MandantTestDb&) = delete;

    QString folder() const { return m_tmp.path() + QStringLiteral("/Mandant/"); }

private:
    // The compiled schema, made once per process (the engine is fast, the compiler is not).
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

    TempFolder m_tmp;
};

} // namespace qktest
