#include "datamodel/core/DataModelUnits.h"

#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuConvert.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"

#include <QtCore/QtGlobal>

namespace {
std::function<void()>& DataModelUnitsCloseClient()
{
    static std::function<void()> close;
    return close;
}
} // namespace

// The resources live in a static library: their registration must be referenced to be linked,
// and the macro declares it at global scope.
static void DataModelUnitsInitResources() { Q_INIT_RESOURCE(schema); }

void SetCloseClientDatabase(std::function<void()> close) { DataModelUnitsCloseClient() = std::move(close); }

void CloseClientDatabase()
{
    if (DataModelUnitsCloseClient())
        DataModelUnitsCloseClient()();
}

void InitializeDataModelUnits()
{
    DataModelUnitsInitResources();
    DFibuConvert::OP_Header_InitLetzteAenderung = false;
    DFibu::Initialize();
    DSystem::Initialize();
    DMandant::Initialize();
    DExpImp::Initialize();
}

void FinalizeDataModelUnits()
{
    DExpImp::Finalize();
    DMandant::Finalize();
    DSystem::Finalize();
    DFibu::Finalize();
}
