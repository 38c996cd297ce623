#include "datamodel/core/DFibu.h"

#include "datamodel/core/DFibuConvert.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DFibuBase.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/records/QKData.h"
#include "base/schema/DBInfo.h"

namespace DFibu {

namespace {

// The old build of the last conversion whose pass has not run yet; -1 when none.
int DFibuPendingThirdPass = -1;

void DFibuCreateOrConvert(const QString& dir, int /*foundBuild*/)
{
    std::unique_ptr<TConvertProxy> proxy = DFibuConvert::CreateConvertProxy();
    CreateDatabase(Unit(), dir, proxy.get());
    int oldBuild = 0;
    proxy->getOldBuild(oldBuild);
    DFibuPendingThirdPass = oldBuild;
}

// The marker in the folder keeps an interrupted pass for the next open; a database created new
// reports 0 and needs none.
void DFibuRunThirdPass(const QString& dir)
{
    if (DFibuPendingThirdPass < 0)
        DFibuPendingThirdPass = GetThirdPass(dir);
    if (DFibuPendingThirdPass <= 0) {
        // Nothing pending: a later open must still read its own folder's marker.
        DFibuPendingThirdPass = -1;
        return;
    }
    SetThirdPass(dir, DFibuPendingThirdPass);
    DFibuConvert::ThirdPass(DFibuPendingThirdPass);
    DFibuPendingThirdPass = -1;
    SetThirdPass(dir, -1);
}

} // namespace

const TDatabaseUnit& Unit()
{
    static const TDatabaseUnit unit {"Fibu", Build, "QVZ", &DFibuBase::dbFibu, &DFibuBase::DFibuBaseClasses,
                                     DFibuCreateOrConvert};
    return unit;
}

void OpenDB(const QString& Directory)
{
    OpenDatabaseUnit(Unit(), Directory, [Directory] {
        TDEnum::StaticClass()->GetTable();
        DFibuRunThirdPass(DatabaseFolder(Directory));
        DFibuKl::CreateFibuInfo(DatabaseFolder(Directory));
    });
}

void CloseDB()
{
    if (!DFibuBase::dbFibu) {
        DFibuKl::FreeFibuInfo();
        return;
    }
    CloseDatabaseUnitAndWait(Unit(), DFibuBase::dbFibu,
                             {QString::fromLatin1(EnumTableName()), TblInfoFormRights.name}, [] {
                                 // The user context logs its user out while the database is still there.
                                 DFibuKl::FreeFibuInfo();
                                 if (BenutzerTaetigkeit)
                                     BenutzerTaetigkeit->BenutzerAbmelden(true);
                             });
}

TDictionary* OpenRepShadowDB(const QString& Name, const QString& Directory)
{
    return OpenDatabaseShadow(Unit(), Name, Directory);
}

PTableInfo TDEnum::GetTableInfo() { return &UnitEnumTableInfo(&DFibuBase::dbFibu); }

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

QK_DEFINE_CLASS_EX(DFibu::TDEnum, "DFibu", [](auto& m) { SetupUnitEnumClass(m, &DFibuBase::dbFibu); })
