#include "datamodel/core/DFibu.h"

#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DFibuBase.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/schema/DBInfo.h"

namespace DFibu {

namespace {

void DFibuCreateOrConvert(const QString& dir, int /*foundBuild*/)
{
    CreateDatabase(Unit(), dir, nullptr);
}

} // namespace

const TDatabaseUnit& Unit()
{
    static const TDatabaseUnit unit {"Fibu", Build, "QVZ", &DFibuBase::dbFibu, &DFibuBase::DFibuBaseClasses,
                                     DFibuCreateOrConvert};
    return unit;
}

void OpenDB(const QString& Directory) { OpenDatabaseUnit(Unit(), Directory); }

void CloseDB() { CloseDatabaseUnit(Unit()); }

TDictionary* OpenRepShadowDB(const QString& Name, const QString& Directory)
{
    return OpenDatabaseShadow(Unit(), Name, Directory);
}

void Initialize()
{
    AddEnumIDMapping(EIDTAutoEuro, QStringLiteral("EIDTAutoEuro"));
    AddEnumIDMapping(DFibuBase::EIDTFormularHerkunft, QStringLiteral("EIDTFormularHerkunft"));
    AddEnumIDMapping(DFibuBase::EIDTPTaetigkeit, QStringLiteral("EIDTPTaetigkeit"));
}

void Finalize()
{
    CloseClientDatabase();
    CloseDB();
    RemoveEnumIDMapping(QStringLiteral("EIDTAutoEuro"));
    RemoveEnumIDMapping(QStringLiteral("EIDTFormularHerkunft"));
    RemoveEnumIDMapping(QStringLiteral("EIDTPTaetigkeit"));
}

} // namespace DFibu
