#include "datamodel/core/DExpImp.h"

#include "datamodel/layouts/DExpImpBase.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/schema/DBInfo.h"

#include <QtCore/QFile>

#include <memory>

namespace DExpImp {

namespace {

// The contents of an older export/import database are given up. Only the files of that
// database go: the folder may hold anything else, and without a dictionary nothing is removed.
void DExpImpRemoveOldDatabase(const QString& dir)
{
    if (!TDBState::HasDB(dir))
        return;
    QStringList files;
    {
        std::unique_ptr<TDictionary> old(TDictionary::Create(QStringLiteral("ExpImpAlt"), dir, -2));
        GetFilesForDB(old.get(), files);
    }
    for (const QString& f : files)
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            if (QFile::exists(dir + f + suffix) && !QFile::remove(dir + f + suffix))
                throw EInOutError(QStringLiteral("%1 kann nicht gelöscht werden!").arg(dir + f + suffix));
}

void DExpImpCreate(const QString& dir, int foundBuild)
{
    if (foundBuild > 0)
        DExpImpRemoveOldDatabase(dir);
    // No conversion: the contents of an older export/import database are given up.
    CreateDatabase(Unit(), dir, nullptr);
}

} // namespace

const TDatabaseUnit& Unit()
{
    static const TDatabaseUnit unit {"ExpImp", Build, "VUKTH", &DExpImpBase::dbExpImp, &DExpImpBase::DExpImpBaseClasses,
                                     DExpImpCreate};
    return unit;
}

void OpenDB(const QString& Directory) { OpenDatabaseUnit(Unit(), Directory); }

void CloseDB() { CloseDatabaseUnit(Unit()); }

PTableInfo TDEnum::GetTableInfo() { return &UnitEnumTableInfo(&DExpImpBase::dbExpImp); }

void Initialize() { AddEnumIDMapping(DExpImpBase::EIDTExportart, QStringLiteral("EIDTExportart")); }

void Finalize()
{
    CloseDB();
    RemoveEnumIDMapping(QStringLiteral("EIDTExportart"));
}

} // namespace DExpImp

QK_DEFINE_CLASS_EX(DExpImp::TDEnum, "DExpImp", [](auto& m) { SetupUnitEnumClass(m, &DExpImpBase::dbExpImp); })
