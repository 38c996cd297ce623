#include "datamodel/core/DDatabaseUnit.h"

#include "base/schema/DBInfo.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/LayoutBase.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>

#include <unistd.h>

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

namespace {

// A copy's database appears whole or not at all: it is built in a scratch folder beside its
// place and renamed into it, so a kill during the build leaves only the scratch folder, which
// the next start clears. A folder without a finished database (left by an older build) is put
// aside, never deleted.
void DDatabaseUnitBuildShadow(const TDatabaseUnit& unit, const QString& folder)
{
    QString base = folder;
    while (base.endsWith(u'/'))
        base.chop(1);
    const QFileInfo fi(base);
    QDir parent = fi.dir();
    if (!parent.mkpath(QStringLiteral(".")))
        throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(parent.path()));
    const QString prefix = fi.fileName() + QStringLiteral(".neu-");
    for (const QString& old : parent.entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        bool ok = false;
        const qint64 pid = old.mid(prefix.size()).toLongLong(&ok);
        // Another process building the same copy right now keeps its folder.
        if (ok && pid > 0 && pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            continue;
        QDir(parent.filePath(old)).removeRecursively();
    }
    const QString scratch = parent.filePath(prefix + QString::number(::getpid()));
    EnsureDatabaseBuild(unit, scratch);
    if (QDir(base).exists() && !parent.rmdir(fi.fileName())) {
        const QString aside = base + QStringLiteral(".unvollstaendig-")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (!QDir().rename(base, aside))
            throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht umbenannt werden!").arg(base));
    }
    if (!QDir().rename(scratch, base)) {
        // Another process put its finished copy there first.
        QDir(scratch).removeRecursively();
        if (!QDir(base).exists() || GetBuildCount(DatabaseFolder(base)) != unit.build)
            throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht umbenannt werden!").arg(scratch));
    }
}

} // namespace

TDictionary* OpenDatabaseShadow(const TDatabaseUnit& unit, const QString& name, const QString& dir)
{
    const QString folder = DatabaseFolder(dir);
    if (!QDir(folder).exists() || GetBuildCount(folder) == 0)
        DDatabaseUnitBuildShadow(unit, folder);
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
