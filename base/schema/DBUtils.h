#pragma once
// The state file "State.ddd" of a database folder: which files are half-done while the folder
// is rebuilt, converted or reorganised, so that an interrupted operation can be undone or
// finished; its exclusive lock keeps other processes out during a rebuild. And the
// administration lock over "Schema.ddd".

#include "base/utils/SStorage.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

using TProcessRemoveInBackup = std::function<void(const QString& fileName)>;

class TDBState {
public:
    explicit TDBState(const QString& dbDir);
    ~TDBState();
    TDBState(const TDBState&) = delete;
    TDBState& operator=(const TDBState&) = delete;

    static bool HasDB(const QString& dbDir);

    void Read();
    void Write();
    void Lock();
    bool AddToDelete(const QString& fileName);
    bool AddInBackup(const QString& fileName);
    bool AddToReorg(const QString& fileName);
    bool AddIsNew(const QString& fileName, const QString& oldName);
    bool RemoveToDelete(const QString& fileName);
    bool RemoveInBackup(const QString& fileName);
    bool RemoveToReorg(const QString& fileName);
    bool RemoveIsNew(const QString& fileName);
    bool RemoveInBackupWithSegments(const QString& fileName, const TProcessRemoveInBackup& processBackup);
    bool IsToDelete(const QString& fileName) const;
    bool IsInBackup(const QString& fileName) const;
    bool IsToReorg(const QString& fileName) const;
    bool IsNew(const QString& fileName) const;
    QString OldNameOf(const QString& fileName) const;
    void ClearIsNew();
    int ReorgCount() const { return int(fFilesToReorg.size()); }
    void Completed();
    void Repair();
    void SetAdminMode();
    void ReleaseAdminMode();
    void ReleaseAdminModeAndDelete();
    void OpenStorage();
    void CloseStorage();

    bool locked() const { return fLocked; }
    bool complete() const { return fComplete; }
    const QString& dbDir() const { return fDBDir; }
    QStringList FilesToDelete() const { return fFilesToDelete; }
    QStringList FilesInBackup() const { return fFilesInBackup; }
    QStringList FilesToReorg() const { return fFilesToReorg; }
    QStringList FilesAreNew() const { return fFilesAreNew; }

    // Rebuilds a damaged data file into the temporary file and replaces it; installed by the
    // file-repair unit. Unset, files to reorganise cannot be repaired.
    using TRepairFile = std::function<bool(const QString& file, const QString& tempFile)>;
    static void SetRepairFile(TRepairFile fn);

private:
    // Case-insensitive sorted lists without duplicates.
    static int Find(const QStringList& list, const QString& name);
    static bool AddTo(QStringList& list, const QString& name);
    static bool RemoveFrom(QStringList& list, const QString& name);

    QString fDBDir;
    bool fLocked = false;
    bool fComplete = true;
    bool fForceDelete = false;
    QStringList fFilesToDelete;
    QStringList fFilesInBackup;
    QStringList fFilesToReorg;
    QStringList fFilesAreNew;
    QHash<QString, QString> fOldNames; // upper-case name of a new file -> the old file's name
    std::unique_ptr<TStorage> fStorage;
    TStorageStream* fStateStream = nullptr;
    TStorageStream* fReorgStream = nullptr;
    int fSchemaCache = -1;
};

// Moves the engine's companion files of a file ("-wal", "-shm") along with it; stale companions
// at the target are removed.
void MoveEngineCompanions(const QString& from, const QString& to);

// Repairs an incomplete state of the folder (creating folder and state file when missing), then
// returns the build number of its info file.
int GetBuildCount(const QString& dir);

class TDictionary;
class TConvertProxy;
class TSQLCompiler;

// The module whose resources hold the schema texts: the folder of the Qt resource system that
// holds the texts "sql" + database name (case-insensitive); none: the program's own ":/".
using TModuleHandle = const char*;

// The creation's event handler of the schema compiler: backs the old database up before the new
// dictionary is written, records each new table file, converts the backed-up data afterwards.
class TIncludeResolver {
public:
    TIncludeResolver() = default;
    ~TIncludeResolver();
    TIncludeResolver(const TIncludeResolver&) = delete;
    TIncludeResolver& operator=(const TIncludeResolver&) = delete;

    void ResolveInclude(void* Sender, const QString& includePath, QString& sqlStmt);
    void BackupDB(void* Sender, const QString& dbDir);
    void TableCreate(void* Sender, const QString& fileName);
    void Reload(const QString& dir, TConvertProxy* conv);
    void UndoBackupDB(const QString& dbDir);

    TDBState* DBState() const { return fDBState.get(); }
    TModuleHandle module() const { return fModule; }
    void SetModule(TModuleHandle m) { fModule = m; }
    bool backupOk() const { return fBackupOk; }
    const QStringList& backupFiles() const { return fBackupFiles; }

private:
    bool fBackupOk = false;
    QStringList fBackupFiles;
    QStringList fFilesDone;
    std::unique_ptr<TDBState> fDBState;
    TModuleHandle fModule = nullptr;
};

// The text of the resource "sql" + name of the module; raises the system's error when missing.
QString LoadSchemaResource(TModuleHandle module, const QString& name);
// Text definitions put ahead of a schema text (name, value); the first definition of a name wins,
// so they override the text's own (a file owner name read from the settings, for one).
using TSchemaDefines = QList<QPair<QString, QString>>;
// The schema text with its first line replaced by the definition of DataDir as dir, followed by
// the given text definitions.
QString PrepareSchemaText(const QString& text, const QString& dir, const TSchemaDefines& defines = {});
void MakeDict(TModuleHandle module, const QString& name, const QString& dir, const TSchemaDefines& defines = {});
void MakeDictWithConv(TModuleHandle module, const QString& name, const QString& dir, TConvertProxy* conv,
                      const TSchemaDefines& defines = {});
void MakeDictTemplate(TModuleHandle module, const QString& name, const QString& dir, const QString& templateDir,
                      TConvertProxy* conv);
// Appends the extension files (".^??") of the file found in dir.
void AddFileSegments(const QString& dir, const QString& fileName, QStringList& list);
void GetFilesForDB(TDictionary* dictionary, QStringList& list);
// Marks every file of the dictionary for deletion by the next repair of its folder.
void InvalidateDict(TDictionary* dictionary);
