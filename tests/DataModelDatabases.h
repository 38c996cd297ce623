#pragma once
// The system and program-global databases of a test, created in a temporary folder and opened
// once per test suite. For test programs that link the data-model modules.

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DDatabaseUnit.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace qktest {

// A new database has nothing to convert.
class NoDatabaseConversion : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

// Gives a folder that holds no database yet a copy of the unit's new database, created once per
// test program: the program then opens it as it opens an existing one, without compiling the
// schema again for every test. The template carries its schema cache, made for the unit's build.
inline void NeueDatenbankKopieren(const TDatabaseUnit& unit, const QString& ordner)
{
    const QString ziel = DatabaseFolder(ordner);
    if (QDir(ziel).exists())
        return;
    static std::map<QString, std::unique_ptr<TempFolder>> vorlagen;
    std::unique_ptr<TempFolder>& vorlage = vorlagen[QString::fromLatin1(unit.name)];
    const QString quelle = vorlage ? vorlage->path() + QStringLiteral("/db/") : QString();
    if (!vorlage) {
        auto neu = std::make_unique<TempFolder>();
        const QString dir = neu->path() + QStringLiteral("/db/");
        EnsureDatabaseBuild(unit, dir);
        delete TDictionary::CreateWithBuild(QString::fromLatin1(unit.name) + QStringLiteral("Vorlage"), dir, 0, unit.build);
        vorlage = std::move(neu);
        return NeueDatenbankKopieren(unit, ordner);
    }
    std::function<void(const QString&, const QString&)> kopieren = [&](const QString& von, const QString& nach) {
        QDir().mkpath(nach);
        const QDir d(von);
        for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
            if (!QFile::copy(d.filePath(f), nach + f))
                throw std::runtime_error("cannot copy a database template");
        for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            kopieren(d.filePath(sub) + u'/', nach + sub + u'/');
    };
    kopieren(quelle, ziel);
}

// The system database, and the program-global one when fibu is given, opened in their folders.
inline void OeffneGlobaleDatenbanken(const QString& system, const QString& fibu)
{
    NeueDatenbankKopieren(DSystem::Unit(), system);
    DSystem::OpenDB(system);
    if (!fibu.isEmpty()) {
        NeueDatenbankKopieren(DFibu::Unit(), fibu);
        DFibu::OpenDB(fibu);
    }
}

class GlobalDatabases {
public:
    // Opens the system database and, when asked, the program-global one below a new folder.
    explicit GlobalDatabases(bool withFibu)
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(folder.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<NoDatabaseConversion>();
        OeffneGlobaleDatenbanken(folder.file(QStringLiteral("system")) + u'/',
                                 withFibu ? folder.file(QStringLiteral("fibu")) + u'/' : QString());
    }
    // The system user "BUCHHALTER" with the accounting right, written into the system database;
    // answers its id.
    static int32_t Buchhalter()
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QStringLiteral("BUCHHALTER"));
        s.fFibu = true;
        s.GetPB()->Insert();
        return s.fID;
    }
    ~GlobalDatabases()
    {
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        DSystem::ConvertService.reset();
    }
    GlobalDatabases(const GlobalDatabases&) = delete;
    GlobalDatabases& operator=(const GlobalDatabases&) = delete;

    TempFolder folder;
};

} // namespace qktest
