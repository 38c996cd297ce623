/*
 * Describes the system database as one unit and passes that unit to the shared functions that
 * open, close, shadow or create it. Opening hands over a callback that creates the global system
 * information for the folder, and closing hands over FreeSystemInfo as its counterpart. Initialize
 * registers the enumeration names that Finalize takes back.
 */
#include "datamodel/core/DSystem.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/schema/DBInfo.h"

namespace DSystem {

std::shared_ptr<IDBConvert> ConvertService;

namespace {

void DSystemCreateOrConvert(const QString& dir, int /*foundBuild*/)
{
    // Creating and converting share this path, so a missing service stops both before any proxy is
    // made.
    if (!ConvertService)
        throw EInOutError(QStringLiteral("Die Datenbank System in %1 kann ohne Konvertierungsdienst weder erstellt "
                                         "noch konvertiert werden!")
                              .arg(dir));
    std::unique_ptr<TConvertProxy> proxy = ConvertService->CreateConvertProxy();
    CreateDatabase(Unit(), dir, proxy.get());
}

} // namespace

const TDatabaseUnit& Unit()
{
    // Built at the first call and then shared, so the returned reference stays valid.
    static const TDatabaseUnit unit {"System", Build, "QWF", &DSystemBase::dbSystem, &DSystemBase::DSystemBaseClasses,
                                     DSystemCreateOrConvert};
    return unit;
}

void OpenDB(const QString& Directory)
{
    // The system database never asks for a pass after its conversion.
    OpenDatabaseUnit(Unit(), Directory, [Directory] {
        // The callback holds its own copy of the folder name and does not depend on the caller's
        // string.
        TDEnum::StaticClass()->GetTable();
        SetThirdPass(DatabaseFolder(Directory), -1);
        CreateSystemInfo(Directory);
    });
}

void CloseDB()
{
    CloseDatabaseUnitAndWait(Unit(), DSystemBase::dbSystem,
                             {QString::fromLatin1(EnumTableName()), QStringLiteral("SBenutzer")}, FreeSystemInfo);
}

TDictionary* OpenRepShadowDB(const QString& Name, const QString& Directory)
{
    return OpenDatabaseShadow(Unit(), Name, Directory);
}

PTableInfo TDEnum::GetTableInfo() { return &UnitEnumTableInfo(&DSystemBase::dbSystem); }

void Initialize()
{
    AddEnumIDMapping(EIDTAutoEuro, QStringLiteral("EIDTAutoEuro"));
    AddEnumIDMapping(EIDTFormularHerkunft, QStringLiteral("EIDTFormularHerkunft"));
}

void Finalize()
{
    // Every database that rests on the system database closes before it.
    CloseClientDatabase();
    DFibu::CloseDB();
    CloseDB();
    RemoveEnumIDMapping(QStringLiteral("EIDTAutoEuro"));
    RemoveEnumIDMapping(QStringLiteral("EIDTFormularHerkunft"));
    // Released last, after the databases are closed.
    ConvertService.reset();
}

} // namespace DSystem

QK_DEFINE_CLASS_EX(DSystem::TDEnum, "DSystem", [](auto& m) { SetupUnitEnumClass(m, &DSystemBase::dbSystem); })
