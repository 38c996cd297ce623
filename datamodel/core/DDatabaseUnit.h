#pragma once
// What the database units of the system, program-global and export/import databases share:
// the check of a folder's build, the file owner name of a database read from the settings, and
// the open and close of a unit's dictionary with the binding of its record classes.

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccRecord.h"
#include "base/schema/DBUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

// The build of a folder differs from the build of its unit's database.
QK_DECLARE_EXCEPTION(EDataVersionError, Exception);

// The Qt resource folder that holds the schema texts of the data model.
inline constexpr TModuleHandle DataModelSchemaModule = ":/datamodel/schema";

struct TDatabaseUnit {
    const char* name;         // dictionary name, also the schema resource "sql" + name
    int build;                // the build this program expects in the folder
    const char* builtInOwner; // the file owner name when the settings hold none
    TDictionary** global;     // the dictionary global the record classes are bound to
    const std::vector<const TRecordClassInfo*>& (*classes)();
    // Creates or converts the folder (trailing separator) whose build is missing or older.
    std::function<void(const QString& dir, int foundBuild)> createOrConvert;
};

// The settings key whose values (named after the dictionary) hold the file owner names.
QString DataOwnerSettingsPath();
// The owner name of the database's files: the setting, else the unit's built-in name.
QString DatabaseOwnerName(const TDatabaseUnit& unit);
// The definitions put ahead of the schema text when the unit creates its database.
TSchemaDefines DatabaseSchemaDefines(const TDatabaseUnit& unit);

// Creates the folder with its parents and builds the unit's database in it from the schema
// resources (converting what the folder held through proxy, when given), then records the
// unit's build in the folder.
void CreateDatabase(const TDatabaseUnit& unit, const QString& dir, TConvertProxy* proxy);

// The folder with a trailing path separator.
QString DatabaseFolder(const QString& dir);
// The folder's database lives on a database server (its connection file stands in it).
bool IsServerFolder(const QString& dir);
// Steps of every open: reads the folder's build, creates or converts a missing or older
// database, and raises EDataVersionError unless the build then matches the unit's.
void EnsureDatabaseBuild(const TDatabaseUnit& unit, const QString& dir);
// Opens the dictionary of the folder under the unit's global, binds the record classes in
// alphabetical order of their class names, then runs completion; on any failure the
// dictionary is freed again and the global stays null.
void OpenDatabaseUnit(const TDatabaseUnit& unit, const QString& dir, const std::function<void()>& completion = {});
// A further dictionary of a folder under another name (no binding, no global).
TDictionary* OpenDatabaseShadow(const TDatabaseUnit& unit, const QString& name, const QString& dir);
// Frees the dictionary and clears the global; nothing when the unit is closed.
void CloseDatabaseUnit(const TDatabaseUnit& unit);
// The files of the named tables of an open dictionary, noted before its close so that the close
// can wait for the engine to release them; none in the quick close mode of the client unit.
QStringList NoteTableFiles(TDictionary* dict, const QStringList& tables);
// Waits until the engine has released each file (2 s at most each), then pauses 10 ms.
void WaitForReleasedFiles(const QStringList& files);
// The close of a unit: notes the files of the named tables, runs beforeClose, frees the
// dictionary (also when beforeClose raised, whose error then passes on) and waits for the files.
void CloseDatabaseUnitAndWait(const TDatabaseUnit& unit, TDictionary* dict, const QStringList& tables,
                              const std::function<void()>& beforeClose);

// The table information of a unit's enumeration table ("D$Enum" of the record layer) over the
// unit's dictionary global; one per global, for the unit's TDEnum.
TTableInfo& UnitEnumTableInfo(TDictionary** db);
// Registers a unit's TDEnum class on that table information.
template <class Meta>
void SetupUnitEnumClass(Meta& m, TDictionary** db)
{
    m.SetTableInfo(&UnitEnumTableInfo(db));
    m.SetRowSize(int32_t(sizeof(DDEnumRow)));
}
