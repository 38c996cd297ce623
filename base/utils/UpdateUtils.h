#pragma once
// The update archive (compressed copies of files with their sizes, attributes and times, plus
// deletion entries for masks), the update state file of a program folder, and small utilities
// of the update: sizes of file masks, file lists and shortcuts.
//
// Linux realisation: attributes are the file's permission bits (mode & 07777); times are the
// platform file times (100-ns intervals since 1601-01-01 UTC) of the birth (or, where the file
// system keeps none, modification), access and modification time; restoring sets access and
// modification time (a birth time cannot be set). A restored file replaces the target by an
// atomic rename, so a program still running from the old file keeps it until it ends.

#include "base/utils/Rtl.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TStorage;
class TStorageStream;

QK_DECLARE_EXCEPTION(EArchiveError, EStreamError);   // a damaged or truncated archive
QK_DECLARE_EXCEPTION(EUpdateStateError, Exception);  // a damaged update state file

class TIndexEntry {
public:
    int64_t filePos() const { return fFilePos; }
    int64_t fileSize() const { return fFileSize; }
    int32_t attributes() const { return fAttributes; }
    uint64_t creationTime() const { return fCreationTime; }
    uint64_t lastAccessTime() const { return fLastAccessTime; }
    uint64_t lastWriteTime() const { return fLastWriteTime; }
    bool toDelete() const { return fFilePos == -1 && fFileSize == -1; }
    void setToDelete(bool value);
    void setFilePos(int64_t v) { fFilePos = v; }
    void setFileSize(int64_t v) { fFileSize = v; }
    void setAttributes(int32_t v) { fAttributes = v; }
    void setTimes(uint64_t creation, uint64_t access, uint64_t write);

    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;

private:
    int64_t fFilePos = 0;
    int64_t fFileSize = 0;
    int32_t fAttributes = 0;
    uint64_t fCreationTime = 0;
    uint64_t fLastAccessTime = 0;
    uint64_t fLastWriteTime = 0;
};

class TArchive {
public:
    static constexpr const char* kSignature1 = "Pelkit zipped archive 001";
    static constexpr const char* kSignature2 = "Pelkit zipped archive 002";

    // Opens or creates the archive. Fast chooses zlib ("001") for a new archive, else bzip2 ("002").
    TArchive(const QString& filename, bool readOnly, bool Fast);
    // Writes the index when it changed; errors are lost here, so call Close to see them.
    ~TArchive();
    // Writes a changed index and closes the file; raises what goes wrong.
    void Close();

    void AddFile(const QString& filename, const QString& NewName = QString());
    void AddFileSpec(const QString& fileSpec);
    void AddToDelete(const QString& fileSpec);
    void RestoreFile(int aIndex, const QString& newPath);
    void RestoreFiles();

    int indexCount() const { return int(fIndex.size()); }
    QString fileName(int i) const { return fIndex.at(size_t(i)).first; }
    const TIndexEntry& entry(int i) const { return *fIndex.at(size_t(i)).second; }
    int64_t fileSize(int i) const { return entry(i).fileSize(); }
    int32_t attributes(int i) const { return entry(i).attributes(); }
    uint64_t creationTime(int i) const { return entry(i).creationTime(); }
    uint64_t lastAccessTime(int i) const { return entry(i).lastAccessTime(); }
    uint64_t lastWriteTime(int i) const { return entry(i).lastWriteTime(); }
    bool toDelete(int i) const { return entry(i).toDelete(); }
    int64_t progBias() const { return fProgBias; }
    void setProgBias(int64_t v) { fProgBias = v; }
    int64_t progSize() const { return fProgSize; }
    void setProgSize(int64_t v) { fProgSize = v; }
    bool isVersion1() const { return FIsVersion1; }

    static void AddDirToVar(const QString& Directory, const QString& VarName);
    static void ClearDirToVar();
    static QString InsertVar(const QString& Filename);
    static bool ExpandVar(QString& Filename);

private:
    void ReadIndex();
    void readIndexWith(bool version1);
    void WriteHeader();
    void WriteIndex();
    void Progress(int64_t senderPosition);
    int insertEntry(const QString& name, std::unique_ptr<TIndexEntry> entry);
    // The target of an entry and the registered folder it must stay in (empty: none applies).
    QString restoreTarget(int aIndex, const QString& newPath, QString& root) const;
    void sortIndex();

    QFile fStream;
    int fLockFd = -1;
    std::vector<std::pair<QString, std::unique_ptr<TIndexEntry>>> fIndex;
    int64_t fAddPos = 0;
    bool fTouched = false;
    int64_t fFilePos = 0;
    int64_t fProgBias = 0;
    int64_t fProgSize = 0;
    int fCurr = -1;
    QString FCurrName;
    bool FIsVersion1 = true;
    bool fReadOnly = false;
};

enum TUpdateStateKind : uint8_t { usFine, usPreparing, usUpdating, usStartFinalize, usFinalizing, usForceRepair };

class TUpdateState {
public:
    static constexpr double kTimestampNotSet = -693593.0;

    // Opens or creates dir + "Update.ddd" (dir ends with a separator).
    explicit TUpdateState(const QString& dir);
    // Commits and closes; in state usFine the file is deleted (unless ForceFine kept it).
    ~TUpdateState();
    static bool Exists(const QString& dir);

    TUpdateStateKind state() const { return fState; }
    TDateTime timestamp() const { return fTimestamp; }
    QString backupDir() const { return fBackupDir; }
    bool canRepair() const { return GetCanRepair(); }
    const QStringList& archiveNames() const { return fArchiveNames; }
    const QStringList& filesToDelete() const { return fFilesToDelete; }
    bool AlleMandantenOeffnen() const { return fAlleMandantenOeffnen; }
    void SetAlleMandantenOeffnen(bool value);

    void Commit();
    void Prepare(const QString& nBackupDir);
    void AddArchive(const QString& archiveName);
    void AddToDelete(const QString& filename);
    void Update();
    void StartFinalize();
    void Finalize();
    void Fine();
    void ForceFine();
    void ForceRepair();
    bool GetCanRepair() const;
    void RestoreArchives();
    void Repair();
    void DoDelete();

    void Read();
    void WriteState();
    void WriteTimestamp();
    void WriteTail();

private:
    void require(std::initializer_list<TUpdateStateKind> allowed, const char* method) const;

    QString fFilename;
    std::unique_ptr<TStorage> fStorage;
    TStorageStream* fStateStream = nullptr;
    TUpdateStateKind fState = usFine;
    TDateTime fTimestamp = kTimestampNotSet;
    QString fBackupDir;
    QStringList fArchiveNames;
    QStringList fFilesToDelete;
    bool fAlleMandantenOeffnen = true;
};

int64_t GetSizeForFiles(const QStringList& list);
int64_t GetSizeForFilesAndLargest(const QStringList& list, int64_t& largest);
int64_t AddToFileList(QStringList& list, const QStringList* excludeDirs, const QString& mask, bool recurse);

// Special folders (the platform's identifiers) mapped to the XDG folders.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_STARTUP = 0x0018;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_APPDATA = 0x001A;
// The folder a special-folder identifier stands for; empty when it has none here.
QString SpecialFolderPath(int folder);
// A shortcut is a desktop entry: linkName's ".lnk" becomes ".desktop".
bool CreateShortCut(int folder, const QString& target, const QString& linkName, bool overwrite);
void DeleteShortCut(int folder, const QString& linkName);
