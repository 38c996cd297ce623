#pragma once
// Zip archives through libzip: the two components that stand for the zip and the unzip
// library (their option sets, events and one Execute per command), and the implementation
// classes behind the Ziputils facade, which drive them with the wait indicator and the German
// message texts.
//
// Extraction writes only below the target folder: entries with absolute paths, ".." parts or
// names that resolve outside the target (also through a symbolic link already in the target)
// are refused before anything is written, and so is a symbolic link at a file's place. Folders
// are made one at a time, never through a link that leads out. Adding two files under one
// stored name is refused. Each file is unpacked into a temporary file beside
// its target and renamed only after its checksum was confirmed.

#include "base/utils/Ziputils.h"

#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

// Option flags of the zip component (the bool fields of the command record).
enum TZipOption : uint32_t {
    RecurseFlag = 1u << 0, PathForTempFlag = 1u << 1, FixFlag = 1u << 2, FixHarderFlag = 1u << 3,
    IncludeVolumeFlag = 1u << 4, DeleteOriginalFlag = 1u << 5, GrowExistingFlag = 1u << 6,
    NoDirectoryNamesFlag = 1u << 7, AddCommentFlag = 1u << 8, AfterDateFlag = 1u << 9,
    OldAsLatestFlag = 1u << 10, IncludeOnlyFollowingFlag = 1u << 11, ExcludeFollowingFlag = 1u << 12,
    NoDirectoryEntriesFlag = 1u << 13, IncludeSysHiddenFlag = 1u << 14, bDiagnostic = 1u << 15,
    LargeZIPFilesFlag = 1u << 16
};
enum TZipFormat : uint32_t {
    DosifyFlag = 1u << 0, EncryptFlag = 1u << 1, DontCompressTheseSuffixesFlag = 1u << 2,
    ConvertLFtoCRLFFlag = 1u << 3, ZipQuietFlag = 1u << 4
};
enum TUnzipOption : uint32_t {
    FreshenFlag = 1u << 0, UpdateFlag = 1u << 1, OverWriteFlag = 1u << 2, QuietFlag = 1u << 3,
    TestFlag = 1u << 4, UnzipNoDirectoryNamesFlag = 1u << 5, UnzipRecurseFlag = 1u << 6,
    NoDirectoryItemsFlag = 1u << 7, UnzipDiagnostic = 1u << 8, bLF2CRLFFlag = 1u << 9, DecryptFlag = 1u << 10
};
// Sub-option bits (the published values).
constexpr uint16_t ZSO_RELATIVEPATH = 0x0001, ZSO_MINORCANCEL = 0x0002, ZSO_RENAME_EARLY = 0x2000;
constexpr uint16_t MV_USEMULTI = 0x8000, MV_WIPE = 0x0100, MV_SUBDIR = 0x0200;
constexpr uint16_t USO_OVERWRITE_RO = 0x0001;

constexpr int ZIP_COMMAND_ADD = 4;
constexpr int UNZIP_COMMAND_COMMENT_LENGTH = 5;
constexpr int UNZIP_COMMAND_COMMENT = 6;
constexpr int UNZIP_COMMAND_EXTRACT = 8;

// The events of both components.
class TDynaZip {
public:
    virtual ~TDynaZip() = default;
    // Item text and percent; setting cancel asks the library to stop.
    std::function<void(const QString& item, int percent, bool& cancel)> OnMajorCallback;
    std::function<void(const QString& item, int percent, bool& cancel)> OnMinorCallback;
    // The name to store for a file; the handler may rewrite it.
    std::function<void(const QString& origName, QString& name)> OnRenameCallback;
    // What went wrong in the last Execute (empty after success).
    QString ErrorText;
    int ExecuteResult = 0;
};

class TZipFile : public TDynaZip {
public:
    int CompFactor = 5;
    uint32_t ZipFormats = 0;
    uint16_t wMultiVolControl = 0;
    uint16_t wZipSubOptions = 0;
    uint32_t Options = 0;
    QString lpszZipFile;
    QStringList ItemList;     // the files to add, full paths
    QString lpszEncryptCode;
    QString lpszTempPath;
    QString lpszComment;
    // 4 adds the item list to the archive (creating it); true when the call succeeded.
    bool Execute(int command);
};

class TUnzipFile : public TDynaZip {
public:
    QString lpszZipFile;
    QString lpszFileSpec = QStringLiteral("*.*");
    QString lpszDestination;
    QString lpszDecryptCode;
    uint32_t Options = 0;
    int IndexofItem = -1;
    int ReturnCount = 0;
    QString lpszReturnString;
    // The most bytes an extraction writes (or, testing, reads), counted as they come and not as
    // the archive claims: 0 takes the limit of the archive's size (GrenzeFuer), -1 none. An
    // archive that unpacks to more is refused and what it wrote is removed.
    qint64 MaxBytes = 0;
    static qint64 GrenzeFuer(qint64 archivGroesse);
    // 8 extracts, 5 puts the comment's length in ReturnCount, 6 the comment in lpszReturnString.
    bool Execute(int command);
};

// The implementation registered with the facade.
class TZipDyna : public TZipHlp {
public:
    TZipDyna();
    void SetRootDir(const QString& dir) override { FRootDir = dir; }
    void SetZipPassword(const QString& pw) override { FZipPassword = pw; }
    QString GetRootDir() const override { return FRootDir; }
    QString GetZipPassword() const override { return FZipPassword; }
    void ZipFiles(const QString& file, const QStringList& list, bool wipe, bool fullPath) override;
    void QuickZipFiles(const QString& file, const QString& rootDir, const QStringList& list, bool wipe, bool fullPath) override;
    void QuickZipFiles(const QString& file, const QString& rootDir, bool wipe, bool fullPath) override;
    void QuickUnzipFile(const QString& file, const QString& targetDir, bool fullPath) override;

private:
    TZipFile fZipFile;
    QString FRootDir;
    QString FZipPassword;
};

class TUnZip {
public:
    TUnZip();
    void UnzipFile(const QString& file, const QString& targetDir, bool fullPath);
    TUnzipFile fUnZipFile;
};
