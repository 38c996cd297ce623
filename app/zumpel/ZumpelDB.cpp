/*
 * Creates, opens and closes the one test database, which is held in DPerfBase::dbPerf. Opening
 * builds it from the schema resource where the folder holds no build yet, then checks build number
 * and tables before that pointer is set, so a refused database is never left open.
 */
#include "app/zumpel/ZumpelDB.h"

#include "datamodel/layouts/DPerfBase.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>

// Q_INIT_RESOURCE must be used outside any namespace, so this wrapper stands before Zumpel.
static void ZumpelResource() { Q_INIT_RESOURCE(Perf); }

namespace Zumpel {

namespace {

constexpr TModuleHandle kSchemaModule = ":/app/zumpel/schema";
const QString kDictName = QStringLiteral("Perf");

} // namespace

void DatenbankOeffnen(const QString& ordner)
{
    DatenbankSchliessen();
    const QString dir = ordner.endsWith(u'/') ? ordner : ordner + u'/';
    if (!QFileInfo(dir).isDir() || GetBuildCountInt(dir) <= 0) {
        if (!QDir().mkpath(dir))
            throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(dir));
        ZumpelResource();
        WaitInfo(-1, QStringLiteral("Erstelle Datenbank: ") + dir);
        MakeDict(kSchemaModule, kDictName, dir);
        // Written after MakeDict: if that throws, no build is recorded here.
        SetBuildCount(dir, PerfBuild);
    }
    const int gefunden = GetBuildCountInt(dir);
    if (gefunden != PerfBuild)
        throw Exception(QStringLiteral("Ungültige Datenversion!\r\nDatenbank: %1\r\nin %2\r\nVersion erwartet: %3\r\nVersion gefunden: %4")
                            .arg(kDictName, dir)
                            .arg(PerfBuild)
                            .arg(gefunden));
    // The unique_ptr frees the dictionary when a table is missing; dbPerf gets it only after the
    // loop.
    std::unique_ptr<TDictionary> d(TDictionary::Create(kDictName, dir, 0));
    for (const TRecordClassInfo* cls : DPerfBase::DPerfBaseClasses())
        if (!d->GetTable(cls->GetTableName()))
            throw EInOutError(QStringLiteral("Tabelle %1 fehlt in Datenbank %2").arg(cls->GetTableName(), kDictName));
    DPerfBase::dbPerf = d.release();
}

void DatenbankSchliessen()
{
    delete DPerfBase::dbPerf;
    DPerfBase::dbPerf = nullptr;
}

bool DatenbankOffen() { return DPerfBase::dbPerf != nullptr; }

} // namespace Zumpel
