#include "datamodel/core/DDatabaseUnit.h"

#include "base/schema/DBInfo.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/LayoutBase.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

QString DataOwnerSettingsPath() { return QStringLiteral("Software\\Veltara\\Fibu\\DataOwnerName"); }

QString DatabaseOwnerName(const TDatabaseUnit& unit)
{
    TRegValue v;
    // The owner name is the file password of the database: an installation may choose its own.
    if (TSettingsStore(TRegRoot::LocalMachine).ReadValue(DataOwnerSettingsPath(), QString::fromLatin1(unit.name), v)
        && v.kind == TRegDataKind::String && !v.text.isEmpty())
        return v.text.left(8);
    return QString::fromLatin1(unit.builtInOwner);
}

TSchemaDefines DatabaseSchemaDefines(const TDatabaseUnit& unit)
{
    return {{QStringLiteral("DataOwnerName"), DatabaseOwnerName(unit)}};
}

void CreateDatabase(const TDatabaseUnit& unit, const QString& dir, TConvertProxy* proxy)
{
    if (!QDir().mkpath(dir))
        throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(dir));
    MakeDictWithConv(DataModelSchemaModule, QString::fromLatin1(unit.name), dir, proxy, DatabaseSchemaDefines(unit));
    SetBuildCount(dir, unit.build);
}

QString DatabaseFolder(const QString& dir)
{
    const QString d = QDir::fromNativeSeparators(dir);
    return d.endsWith(u'/') ? d : d + u'/';
}

bool IsServerFolder(const QString& dir) { return QFileInfo::exists(DatabaseFolder(dir) + QStringLiteral(".mkengine.server")); }

void EnsureDatabaseBuild(const TDatabaseUnit& unit, const QString& dirIn)
{
    const QString dir = DatabaseFolder(dirIn);
    int build = QDir(dir).exists() ? GetBuildCount(dir) : 0;
    if (build < unit.build) {
        unit.createOrConvert(dir, build);
        build = GetBuildCount(dir);
    }
    if (build != unit.build)
        throw EDataVersionError(QStringLiteral("Ungültige Datenversion!\r\nDatenbank: %1\r\nin %2\r\nVersion erwartet: %3\r\n"
                                               "Version gefunden: %4")
                                    .arg(QString::fromLatin1(unit.name), dir)
                                    .arg(unit.build)
                                    .arg(build));
}

namespace {

// The record classes read the owner name from their table descriptions when they open a file.
void DDatabaseUnitApplyOwner(const TDatabaseUnit& unit)
{
    const QByteArray owner = DatabaseOwnerName(unit).toUtf8();
    for (const TRecordClassInfo* cls : unit.classes())
        if (TTableInfo* ti = cls->TableInfo())
            qklayout::SetOwnerName(*ti, owner.constData());
}

std::unique_ptr<TDictionary> DDatabaseUnitCreateDict(const TDatabaseUnit& unit, const QString& name, const QString& dir)
{
    EnsureDatabaseBuild(unit, dir);
    DDatabaseUnitApplyOwner(unit);
    return std::unique_ptr<TDictionary>(TDictionary::CreateWithBuild(name, DatabaseFolder(dir), 0, unit.build));
}

} // namespace

void OpenDatabaseUnit(const TDatabaseUnit& unit, const QString& dir, const std::function<void()>& completion)
{
    CloseDatabaseUnit(unit);
    std::unique_ptr<TDictionary> dict = DDatabaseUnitCreateDict(unit, QString::fromLatin1(unit.name), dir);
    *unit.global = dict.release();
    try {
        std::vector<const TRecordClassInfo*> classes = unit.classes();
        std::sort(classes.begin(), classes.end(), [](const TRecordClassInfo* a, const TRecordClassInfo* b) {
            return a->ClassName() < b->ClassName();
        });
        for (const TRecordClassInfo* cls : classes)
            if (!cls->GetTable())
                throw EInOutError(QStringLiteral("Tabelle %1 fehlt in Datenbank %2")
                                      .arg(cls->GetTableName(), QString::fromLatin1(unit.name)));
        if (completion)
            completion();
    } catch (...) {
        // A failed open leaves nothing open behind it.
        CloseDatabaseUnit(unit);
        throw;
    }
}

TDictionary* OpenDatabaseShadow(const TDatabaseUnit& unit, const QString& name, const QString& dir)
{
    std::unique_ptr<TDictionary> dict = DDatabaseUnitCreateDict(unit, name, dir);
    SetThirdPass(DatabaseFolder(dir), -1);
    return dict.release();
}

void CloseDatabaseUnit(const TDatabaseUnit& unit)
{
    TDictionary* d = *unit.global;
    // Told while the unit still leads to it: a listener that removes its records there (the
    // activity locks) reads the database's other tables on the way. Like the close itself, a
    // failing listener does not keep the database open.
    if (d)
        try {
            d->BroadCastBeforeClose();
        } catch (...) {
        }
    *unit.global = nullptr;
    delete d;
}

QStringList NoteTableFiles(TDictionary* dict, const QStringList& tables)
{
    QStringList files;
    if (!dict || DMandant::QuickCloseMode)
        return files;
    for (const QString& name : tables)
        if (TTable* t = dict->GetTable(name))
            files << dict->fLocation + t->fLocation;
    return files;
}

void CloseDatabaseUnitAndWait(const TDatabaseUnit& unit, TDictionary* dict, const QStringList& tables,
                              const std::function<void()>& beforeClose)
{
    const QStringList files = NoteTableFiles(dict, tables);
    try {
        beforeClose();
    } catch (...) {
        CloseDatabaseUnit(unit);
        throw;
    }
    CloseDatabaseUnit(unit);
    WaitForReleasedFiles(files);
}

void WaitForReleasedFiles(const QStringList& files)
{
    for (const QString& f : files) {
        isFileLockedWait(f, 2000);
        QThread::msleep(10);
    }
}

TTableInfo& UnitEnumTableInfo(TDictionary** db)
{
    // Kept to the end of the process: the record layer's exit handler still reads these while it
    // closes a database left open.
    static auto* infos = new std::map<TDictionary**, TTableInfo>;
    auto [it, added] = infos->try_emplace(db, TTableInfo {QString::fromLatin1(EnumTableName()), {}, db});
    // The catalogue's owner name may be set after the first use.
    std::memcpy(it->second.ownerName, TblInfoDDEnum.ownerName, sizeof it->second.ownerName);
    return it->second;
}
