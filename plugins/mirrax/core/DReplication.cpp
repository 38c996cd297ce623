#include "plugins/mirrax/core/DReplication.h"

#include "datamodel/layouts/DReplicationBase.h"

#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"

#include <QtCore/QDir>

// The schema resource lives in this static library: a library linked without its whole archive
// would otherwise drop it.
static void DReplicationResource() { Q_INIT_RESOURCE(Replication); }

namespace DReplication {

namespace {

constexpr TModuleHandle kSchemaModule = ":/plugins/mirrax/schema";

// An older replication database is built anew: its rows index transaction files of a format
// this program does not read.
void DReplicationCreate(const QString& dir, int foundBuild)
{
    Q_UNUSED(foundBuild);
    DReplicationResource();
    if (!QDir().mkpath(dir))
        throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(dir));
    MakeDictWithConv(kSchemaModule, DictName, dir, nullptr, DatabaseSchemaDefines(Unit()));
    SetBuildCount(dir, Build);
}

} // namespace

const TDatabaseUnit& Unit()
{
    static const TDatabaseUnit unit {"Replication", Build, "QWF", &DReplicationBase::dbReplication,
                                     &DReplicationBase::DReplicationBaseClasses, DReplicationCreate};
    return unit;
}

QString RepFolder(const QString& clientFolder) { return DatabaseFolder(clientFolder) + QStringLiteral("Rep/"); }

void OpenDB(const QString& folder) { OpenDatabaseUnit(Unit(), DatabaseFolder(folder)); }

void CloseDB() { CloseDatabaseUnit(Unit()); }

bool IsOpen() { return DReplicationBase::dbReplication != nullptr; }

QString OpenFolder() { return IsOpen() ? DatabaseFolder(DReplicationBase::dbReplication->fLocation) : QString(); }

PTableInfo TDEnum::GetTableInfo() { return &UnitEnumTableInfo(&DReplicationBase::dbReplication); }

} // namespace DReplication

QK_DEFINE_CLASS_EX(DReplication::TDEnum, "DReplication",
                   [](auto& m) { SetupUnitEnumClass(m, &DReplicationBase::dbReplication); })
