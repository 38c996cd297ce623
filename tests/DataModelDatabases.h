#pragma once
// The system and program-global databases of a test, created in a temporary folder and opened
// once per test suite. For test programs that link the data-model modules.

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <memory>

namespace qktest {

// A new database has nothing to convert.
class NoDatabaseConversion : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

class GlobalDatabases {
public:
    // Opens the system database and, when asked, the program-global one below a new folder.
    explicit GlobalDatabases(bool withFibu)
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(folder.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<NoDatabaseConversion>();
        DSystem::OpenDB(folder.file(QStringLiteral("system")) + u'/');
        if (withFibu)
            DFibu::OpenDB(folder.file(QStringLiteral("fibu")) + u'/');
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
