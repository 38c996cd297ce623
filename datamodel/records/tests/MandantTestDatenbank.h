#pragma once
// A real client database in a temporary folder for the tests of the client record classes and
// services: the client schema is compiled once per test program, each test opens a fresh copy.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

class MandantTestDatenbank {
public:
    MandantTestDatenbank()
    {
        static const QString vorlage = kompiliere();
        const QString ziel = m_tmp.path() + QStringLiteral("/db/");
        QDir().mkpath(ziel);
        for (const QString& f : QDir(vorlage).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(QDir(vorlage).filePath(f), ziel + f)) << f.toStdString();
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), ziel, 0, false, true);
        // Binds every client record class, as the referential checks look them up.
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            EXPECT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    }
    ~MandantTestDatenbank()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
    }
    MandantTestDatenbank(const MandantTestDatenbank&) = delete;
    MandantTestDatenbank& operator=(const MandantTestDatenbank&) = delete;

    QString ordner() const { return m_tmp.path() + QStringLiteral("/db/"); }

private:
    static QString kompiliere()
    {
        qputenv("MKENGINE_SYNC", "0");
        static qktest::TempFolder folder;
        const QString dict = CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                                               folder.path() + QStringLiteral("/Mandant"));
        AbortAnyTransaction();
        Dictionaries()->Clear();
        return dict;
    }

    qktest::TempFolder m_tmp;
};
