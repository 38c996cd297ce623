/*
 * Describes the change-log database to the general database-unit functions, which do the opening
 * and closing, and supplies the function that creates it. The unit holds the address of dbProlat,
 * the same pointer IsOpen tests.
 */
#include "plugins/prolat/core/DProlat.h"

#include "datamodel/layouts/DProlatBase.h"

#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

// The schema resource lives in this static library: a library linked without its whole archive
// would otherwise drop it.
static void DProlatResource() { Q_INIT_RESOURCE(Prolat); }

namespace DProlat {

namespace {

constexpr TModuleHandle kSchemaModule = ":/plugins/prolat/schema";

void DProlatCreate(const QString& dir, int foundBuild)
{
    Q_UNUSED(foundBuild);
    // The resource must be registered before the schema is read from its ":/" path.
    DProlatResource();
    if (!QDir().mkpath(dir))
        throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(dir));
    MakeDictWithConv(kSchemaModule, DictName, dir, nullptr, DatabaseSchemaDefines(Unit()));
    // Set last, so a folder gets its build number only after the database has been made.
    SetBuildCount(dir, Build);
}

} // namespace

const TDatabaseUnit& Unit()
{
    // The files carry the client database's built-in owner name.
    static const TDatabaseUnit unit {"Prolat", Build, "8406", &DProlatBase::dbProlat, &DProlatBase::DProlatBaseClasses,
                                     DProlatCreate};
    return unit;
}

QString LogFolder(const QString& clientFolder) { return DatabaseFolder(clientFolder) + DictName + u'/'; }

void OpenDB(const QString& folder) { OpenDatabaseUnit(Unit(), folder); }

void CloseDB() { CloseDatabaseUnit(Unit()); }

bool IsOpen() { return DProlatBase::dbProlat != nullptr; }

// The leading :: is needed: without it the name would mean this function itself, and the call
// would never end.
bool IsServerFolder(const QString& folder) { return ::IsServerFolder(folder); }

void Initialize()
{
    AddEnumIDMapping(DProlatBase::EIDTDBOperation, QStringLiteral("EIDTDBOperation"));
    AddEnumIDMapping(DProlatBase::EIDTDBProtStufe, QStringLiteral("EIDTDBProtStufe"));
}

void Finalize()
{
    // The log is closed while the enumeration mappings are still registered.
    CloseDB();
    RemoveEnumIDMapping(QStringLiteral("EIDTDBOperation"));
    RemoveEnumIDMapping(QStringLiteral("EIDTDBProtStufe"));
}

} // namespace DProlat
