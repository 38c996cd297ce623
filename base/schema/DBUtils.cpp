/*
 * Records the planned file operations of a database folder in a state file, so that an interrupted
 * build can be rolled back, and builds databases on top of that record. A build runs BackupDB to
 * move the old files aside, TableCreate to record a new file before it exists, Reload to convert
 * the old data, and Completed to clear the record. When a step throws, Repair works through the
 * record instead. The lists live in memory and reach the disk with Write, which needs the lock;
 * Read must come before Lock, because Lock writes the lists at once.
 */
#include "base/schema/DBUtils.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccRepair.h"
#include "base/schema/DBConv.h"
#include "base/schema/DBInfo.h"
#include "base/schema/SSQLCpl.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Stands at the start of both streams; a stream without it is read as having no entries.
const QByteArray Signature = QByteArrayLiteral("Pelkit DBState 1.0");
const QString StateFile = QStringLiteral("State.ddd");
const QString StateStream = QStringLiteral("DBState");
const QString ReorgStream = QStringLiteral("Reorg");
const QString SchemaCache = QStringLiteral("Schema.ddd");
const QString BackupDir = QStringLiteral("Backup/");

// The record layer's repair, the hook's value unless a caller installs another; a file it cannot
// rebuild is reported by the state file's own message.
bool DefaultRepairFile(const QString& file, const QString& tempFile)
{
    try {
        return RepairFile(file, tempFile);
    } catch (const Exception&) {
        return false;
    }
}

// A function-local static is set up on first use, so SetRepairFile also works while other globals
// are still being constructed.
TDBState::TRepairFile& RepairFileFn()
{
    static TDBState::TRepairFile fn = DefaultRepairFile;
    return fn;
}

QString Quoted(const QString& s) { return u'\'' + s + u'\''; }

// "%s ...!\r\n%s.(%d)" with the system's text and code of the last failure.
[[noreturn]] void RaiseFileError(const QString& pattern, const QString& path, int code)
{
    throw EInOutError(pattern.arg(Quoted(path), QString::fromLocal8Bit(strerror(code))).arg(code));
}

void WriteList(const QStringList& list, QIODevice& s)
{
    WriteLongintToStream(int32_t(list.size()), s);
    for (const QString& n : list)
        WriteStringToStreamLen(n, s);
}

QStringList ReadList(QIODevice& s)
{
    const int32_t n = ReadLongintFromStream(s);
    // A count below zero or above the stream's size in bytes marks a damaged list and is refused
    // before the loop starts.
    if (n < 0 || n > s.size())
        throw EReadError(QStringLiteral("Stream read error"));
    QStringList list;
    for (int32_t i = 0; i < n; ++i)
        list.append(ReadStringFromStreamLen(s));
    return list;
}

// Leaves the stream just behind the signature, where the callers go on reading. The empty stream
// of a freshly created state file gives false, which Read turns into a complete state with empty
// lists.
bool HasSignature(QIODevice& s)
{
    if (s.size() == 0)
        return false;
    s.seek(0);
    return ReadStringFromStreamAnsi(s, Signature.size()) == Signature;
}

QString BaseName(const QString& name) { return QFileInfo(name).completeBaseName(); }

// The engine keeps the not yet merged part of a file beside it ("-wal", "-shm"); such a
// companion belongs to its file and must never meet another file of the same name.
const char* const Companions[] = {"-wal", "-shm"};

void RemoveCompanions(const QString& path)
{
    for (const char* c : Companions)
        QFile::remove(path + QLatin1String(c));
}

} // namespace

// The target's companions go first, even when the source has none; otherwise a leftover "-wal" of
// a replaced file would lie beside the new one.
void MoveEngineCompanions(const QString& from, const QString& to)
{
    for (const char* c : Companions) {
        QFile::remove(to + QLatin1String(c));
        if (QFile::exists(from + QLatin1String(c)))
            ::rename(QFile::encodeName(from + QLatin1String(c)).constData(), QFile::encodeName(to + QLatin1String(c)).constData());
    }
}

namespace {

} // namespace

// An empty function brings back the default repair.
void TDBState::SetRepairFile(TRepairFile fn) { RepairFileFn() = fn ? std::move(fn) : TRepairFile(DefaultRepairFile); }

TDBState::TDBState(const QString& dbDir)
    : fDBDir(dbDir.endsWith(u'/') ? dbDir : dbDir + u'/')
{
    OpenStorage();
}

TDBState::~TDBState()
{
    // A destructor must not throw, so a failing close is dropped and the admin lock is still
    // released afterwards.
    try {
        CloseStorage();
    } catch (...) {
    }
    ReleaseAdminMode();
}

bool TDBState::HasDB(const QString& dbDir)
{
    return QFile::exists((dbDir.endsWith(u'/') ? dbDir : dbDir + u'/') + QStringLiteral("File.ddf"));
}

// Opens the state file in the mode fLocked asks for: exclusive and transacted for a writer,
// read-only with writers shut out for a reader. A missing folder or file is created first, so even
// a reader leaves a state file with two empty streams behind.
void TDBState::OpenStorage()
{
    const QString path = fDBDir + StateFile;
    try {
        if (!QFile::exists(path)) {
            QDir().mkpath(fDBDir);
            fStorage = TStorage::CreateNewEx(path, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            fStateStream = fStorage->CreateStreamEx(StateStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            fReorgStream = fStorage->CreateStreamEx(ReorgStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            fStorage->Commit();
            if (fLocked)
                return;
            // A reader must not keep the exclusive handle that created the file; it is closed here
            // and the file opened again below in shared mode.
            CloseStorage();
        }
        if (fLocked) {
            fStorage = TStorage::CreateExistingEx(path, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            fStateStream = fStorage->OpenStreamEx(StateStream, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            // The stream may be missing. A writer adds it; a reader goes on without it, and Read
            // then finds no files to rebuild.
            if (fStorage->StreamExists(ReorgStream))
                fReorgStream = fStorage->OpenStreamEx(ReorgStream, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            else
                fReorgStream = fStorage->CreateStreamEx(ReorgStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        } else {
            fStorage = TStorage::CreateExistingEx(path, STGM_SHARE_DENY_WRITE | STGM_READ);
            fStateStream = fStorage->OpenStreamEx(StateStream, STGM_SHARE_EXCLUSIVE | STGM_READ);
            if (fStorage->StreamExists(ReorgStream))
                fReorgStream = fStorage->OpenStreamEx(ReorgStream, STGM_SHARE_EXCLUSIVE | STGM_READ);
        }
    } catch (const EStorageException& e) {
        // The streams belong to the storage, so their pointers are cleared before it goes. A
        // sharing or lock conflict is reported as a reorganisation in progress; other failures
        // pass on unchanged.
        fStateStream = fReorgStream = nullptr;
        fStorage.reset();
        if (e.ret() == STG_E_SHAREVIOLATION || e.ret() == STG_E_LOCKVIOLATION)
            throw EInOutError(QStringLiteral("Die Datenbank in %1 kann nicht geöffnet werden,\r\nda sie gerade reorganisiert wird.")
                                  .arg(Quoted(fDBDir)));
        throw;
    }
}

void TDBState::CloseStorage()
{
    fStateStream = fReorgStream = nullptr;
    fStorage.reset(); // frees the streams with it
}

// Replaces the lists in memory with the stored ones. It starts from a complete state with nothing
// pending, which stands when a stream is empty or lacks the signature. Names go in through AddTo,
// since Find needs the lists sorted.
void TDBState::Read()
{
    fComplete = true;
    fFilesToDelete.clear();
    fFilesInBackup.clear();
    fFilesToReorg.clear();
    fFilesAreNew.clear();
    fOldNames.clear();
    if (fStateStream && HasSignature(*fStateStream)) {
        fComplete = ReadByteFromStream(*fStateStream) == 1;
        for (const QString& n : ReadList(*fStateStream))
            AddTo(fFilesToDelete, n);
        for (const QString& n : ReadList(*fStateStream))
            AddTo(fFilesInBackup, n);
        // The section of new files is optional: data that ends after the backup list means there
        // are none.
        if (fStateStream->pos() < fStateStream->size()) {
            const int32_t n = ReadLongintFromStream(*fStateStream);
            if (n < 0 || n > fStateStream->size())
                throw EReadError(QStringLiteral("Stream read error"));
            for (int32_t i = 0; i < n; ++i) {
                const QString name = ReadStringFromStreamLen(*fStateStream);
                const QString old = ReadStringFromStreamLen(*fStateStream);
                AddTo(fFilesAreNew, name);
                // The key is in upper case so that lookups ignore case, as Find does.
                fOldNames.insert(name.toUpper(), old);
            }
        }
    }
    if (fReorgStream && HasSignature(*fReorgStream))
        for (const QString& n : ReadList(*fReorgStream))
            AddTo(fFilesToReorg, n);
}

// Writes the fields in the order Read expects: complete byte, deletions, backups, then pairs of
// new and old name; the files to rebuild go into their own stream.
void TDBState::Write()
{
    if (!fLocked)
        throw EAssertionFailed(QStringLiteral("DBUtils.TDBState.Write"));
    fStateStream->SetSize(0);
    fStateStream->seek(0);
    fStateStream->write(Signature);
    WriteByteToStream(fComplete ? 1 : 0, *fStateStream);
    WriteList(fFilesToDelete, *fStateStream);
    WriteList(fFilesInBackup, *fStateStream);
    WriteLongintToStream(int32_t(fFilesAreNew.size()), *fStateStream);
    for (const QString& n : fFilesAreNew) {
        WriteStringToStreamLen(n, *fStateStream);
        WriteStringToStreamLen(fOldNames.value(n.toUpper()), *fStateStream);
    }
    if (fReorgStream) {
        fReorgStream->SetSize(0);
        fReorgStream->seek(0);
        fReorgStream->write(Signature);
        WriteList(fFilesToReorg, *fReorgStream);
    }
    // A writer opens the file transacted, so until this commit it still holds the previous record.
    fStorage->Commit();
}

// Trades the shared handle for an exclusive one and stores the lists at once. Call Read first:
// Lock loads nothing, so on a fresh object it would replace the stored names by empty lists. When
// the lock is held already, the call does nothing.
void TDBState::Lock()
{
    if (fLocked)
        return;
    CloseStorage();
    fLocked = true;
    try {
        OpenStorage();
    } catch (...) {
        // When the lock is refused, the object goes back to shared reading and the caller gets the
        // original error.
        fLocked = false;
        OpenStorage();
        throw;
    }
    Write();
}

// A binary search, valid only while the list is sorted in the same case-insensitive order that
// AddTo inserts by. Gives -1 when the name is absent.
int TDBState::Find(const QStringList& list, const QString& name)
{
    auto it = std::lower_bound(list.begin(), list.end(), name, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (it != list.end() && it->compare(name, Qt::CaseInsensitive) == 0)
        return int(it - list.begin());
    return -1;
}

// Inserts at the sorted place and refuses duplicates: "kunde.dat" after "Kunde.dat" returns false
// and the first spelling stays.
bool TDBState::AddTo(QStringList& list, const QString& name)
{
    if (Find(list, name) >= 0)
        return false;
    auto it = std::lower_bound(list.begin(), list.end(), name, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    list.insert(it, name);
    return true;
}

bool TDBState::RemoveFrom(QStringList& list, const QString& name)
{
    const int i = Find(list, name);
    if (i < 0)
        return false;
    list.removeAt(i);
    return true;
}

// Like the other Add methods, this marks the state incomplete even if the name was listed already,
// and changes memory only; call Write before touching the file itself.
bool TDBState::AddToDelete(const QString& fileName)
{
    fComplete = false;
    return AddTo(fFilesToDelete, fileName);
}

bool TDBState::AddInBackup(const QString& fileName)
{
    fComplete = false;
    return AddTo(fFilesInBackup, fileName);
}

bool TDBState::AddToReorg(const QString& fileName)
{
    fComplete = false;
    return AddTo(fFilesToReorg, fileName);
}

// Adding a listed name again returns false, yet still replaces its old name.
bool TDBState::AddIsNew(const QString& fileName, const QString& oldName)
{
    fComplete = false;
    const bool added = AddTo(fFilesAreNew, fileName);
    fOldNames.insert(fileName.toUpper(), oldName);
    return added;
}

bool TDBState::RemoveToDelete(const QString& fileName) { return RemoveFrom(fFilesToDelete, fileName); }
bool TDBState::RemoveInBackup(const QString& fileName) { return RemoveFrom(fFilesInBackup, fileName); }
bool TDBState::RemoveToReorg(const QString& fileName) { return RemoveFrom(fFilesToReorg, fileName); }

bool TDBState::RemoveIsNew(const QString& fileName)
{
    fOldNames.remove(fileName.toUpper());
    return RemoveFrom(fFilesAreNew, fileName);
}

bool TDBState::IsToDelete(const QString& fileName) const { return Find(fFilesToDelete, fileName) >= 0; }
bool TDBState::IsInBackup(const QString& fileName) const { return Find(fFilesInBackup, fileName) >= 0; }
bool TDBState::IsToReorg(const QString& fileName) const { return Find(fFilesToReorg, fileName) >= 0; }
bool TDBState::IsNew(const QString& fileName) const { return Find(fFilesAreNew, fileName) >= 0; }
// Gives an empty string for unknown names, and for new files whose old names Repair has blanked.
QString TDBState::OldNameOf(const QString& fileName) const { return fOldNames.value(fileName.toUpper()); }

void TDBState::ClearIsNew()
{
    fFilesAreNew.clear();
    fOldNames.clear();
}

// Drops a file and its segments, the neighbours with the same base name, from the backup list.
// processBackup is told of the segments, not of fileName itself. With Kunde.^01, Kunde.^02 and
// Kunde.dat, removing Kunde.dat starts at index 2, walks down over Kunde.^02 and Kunde.^01 and
// then finds nothing above.
bool TDBState::RemoveInBackupWithSegments(const QString& fileName, const TProcessRemoveInBackup& processBackup)
{
    int a = Find(fFilesInBackup, fileName);
    if (a < 0)
        return false;
    fFilesInBackup.removeAt(a);
    const QString base = BaseName(fileName);
    auto sameFile = [&](int i) {
        return i >= 0 && i < fFilesInBackup.size() && BaseName(fFilesInBackup[i]).compare(base, Qt::CaseInsensitive) == 0;
    };
    while (sameFile(a - 1)) {
        if (processBackup)
            processBackup(fFilesInBackup[a - 1]);
        fFilesInBackup.removeAt(a - 1);
        --a;
    }
    // Each removal pulls the next entry down to index a, so a stays put here, while the loop above
    // has to step back.
    while (sameFile(a)) {
        if (processBackup)
            processBackup(fFilesInBackup[a]);
        fFilesInBackup.removeAt(a);
    }
    return true;
}

// Empties the record, stores it and gives up the lock. The list of new files survives, so a caller
// that wants it gone calls ClearIsNew first. Afterwards no storage is open until Lock opens it
// again.
void TDBState::Completed()
{
    fFilesToDelete.clear();
    fFilesInBackup.clear();
    fFilesToReorg.clear();
    fComplete = true;
    Lock();
    Write();
    CloseStorage();
    fLocked = false;
}

// Rolls an interrupted operation back, then rebuilds damaged files. Progress is stored between the
// phases, so a repair that fails can be started again with what is left. Deletions come before
// restores because a name may be in both lists: the new table is deleted, then the old file of
// that name comes back. The other way round, the restored file would be deleted.
void TDBState::Repair()
{
    Lock();
    bool ok = false;
    try {
        // Files produced by a conversion get their old names back first, so that the deletions
        // and restores below find the folder as the interrupted operation left it.
        for (const QString& n : fFilesAreNew) {
            const QString old = fOldNames.value(n.toUpper());
            // An empty old name means there is nothing to rename, or that an earlier repair has
            // done it.
            if (old.isEmpty() || old.compare(n, Qt::CaseInsensitive) == 0)
                continue;
            if (QFile::exists(fDBDir + n) && ::rename(QFile::encodeName(fDBDir + n).constData(),
                                                      QFile::encodeName(fDBDir + old).constData()) != 0)
                RaiseFileError(QStringLiteral("%1 kann nicht umbenannt werden!\r\n%2.(%3)"), fDBDir + n, errno);
            MoveEngineCompanions(fDBDir + n, fDBDir + old);
        }
        // With the old names blanked and stored, a repeated repair skips the renaming and cannot
        // move a restored file away again.
        for (const QString& n : fFilesAreNew)
            fOldNames.insert(n.toUpper(), QString());
        Write();
        while (!fFilesToDelete.isEmpty()) {
            // A missing file is no error here: names are recorded before the file is created, so
            // it may not exist yet.
            QFile::remove(fDBDir + fFilesToDelete.first());
            RemoveCompanions(fDBDir + fFilesToDelete.first());
            fFilesToDelete.removeFirst();
        }
        Write();
        while (!fFilesInBackup.isEmpty()) {
            const QString n = fFilesInBackup.first();
            const QString copy = fDBDir + BackupDir + n;
            // BackupDB records the names before it moves the files. A missing copy can therefore
            // mean that the file was not moved yet, or that it is already back, and the one in the
            // folder is left alone.
            if (QFile::exists(copy)) {
                if (QFile::exists(fDBDir + n) && !QFile::remove(fDBDir + n))
                    RaiseFileError(QStringLiteral("%1 kann nicht gelöscht werden!\r\n%2.(%3)"), fDBDir + n, errno);
                RemoveCompanions(fDBDir + n);
                if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(fDBDir + n).constData()) != 0)
                    RaiseFileError(QStringLiteral("%1 kann nicht zurück gesichert werden!\r\n%2.(%3)"), copy, errno);
                MoveEngineCompanions(copy, fDBDir + n);
            }
            // Stored after each file, so that an interrupted run picks up at the first file not
            // yet back.
            fFilesInBackup.removeFirst();
            Write();
        }
        if (!fFilesToReorg.isEmpty()) {
            // Rebuilding starts only once the schema cache is gone; if it cannot be removed, the
            // damaged files stay listed for the next attempt.
            if (QFile::exists(fDBDir + SchemaCache) && !QFile::remove(fDBDir + SchemaCache))
                throw EInOutError(QStringLiteral("Die Datenbank in %1 kann nicht reorganisiert werden,\r\nda sie von einem "
                                                 "anderen Benutzer geöffnet ist.\r\n%2.(%3)")
                                      .arg(Quoted(fDBDir), QString::fromLocal8Bit(strerror(errno)))
                                      .arg(errno));
            while (!fFilesToReorg.isEmpty()) {
                const QString n = fFilesToReorg.first();
                // This reserves a unique name in the database folder. The name is stored in the
                // deletion list before the rebuild starts, so a crash midway leaves a file that
                // the next Repair clears away.
                QTemporaryFile tmp(fDBDir + QStringLiteral("ReoXXXXXX"));
                tmp.setAutoRemove(false);
                if (!tmp.open())
                    throw EInOutError(QStringLiteral("%1 kann nicht reorganisiert werden!").arg(Quoted(n)));
                const QString tmpName = QFileInfo(tmp.fileName()).fileName();
                tmp.close();
                AddTo(fFilesToDelete, tmpName);
                Write();
                if (!RepairFileFn() || !RepairFileFn()(fDBDir + n, tmp.fileName()))
                    throw EInOutError(QStringLiteral("%1 kann nicht reorganisiert werden!").arg(Quoted(n)));
                // The temporary file is removed before the shortened lists are stored; an
                // interruption in between repeats this rebuild instead of leaving an unlisted file
                // behind.
                fFilesToReorg.removeFirst();
                RemoveFrom(fFilesToDelete, tmpName);
                QFile::remove(tmp.fileName());
                Write();
            }
        }
        ok = true;
    } catch (...) {
        // Stores what is still to be done, so that the next repair resumes from there.
        Write();
        throw;
    }
    Write();
    if (ok)
        Completed();
}

// Holds the schema cache open under an exclusive flock. The descriptor carries the lock, so others
// asking for it are refused until ReleaseAdminMode closes it. LOCK_NB makes a busy folder fail at
// once instead of waiting, and a repeated call does nothing.
void TDBState::SetAdminMode()
{
    if (fSchemaCache >= 0)
        return;
    const QString path = fDBDir + SchemaCache;
    const bool existed = QFile::exists(path);
    const int fd = ::open(QFile::encodeName(path).constData(), existed ? O_RDONLY : (O_RDWR | O_CREAT), 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        throw EInOutError(QStringLiteral("Die Datenbank in %1 kann nicht administriert werden,\r\nda sie von einem "
                                         "anderen Benutzer geöffnet ist.\r\n%2.(%3)")
                              .arg(Quoted(fDBDir), QString::fromLocal8Bit(strerror(code)))
                              .arg(code));
    }
    fSchemaCache = fd;
    // A cache file made just to carry the lock is removed on release; one that was there before
    // stays, unless ReleaseAdminModeAndDelete is used.
    if (!existed)
        fForceDelete = true;
}

void TDBState::ReleaseAdminMode()
{
    if (fSchemaCache >= 0) {
        ::close(fSchemaCache);
        fSchemaCache = -1;
    }
    // If the removal fails, fForceDelete stays set and the next call, at the latest the
    // destructor's, tries again.
    if (fForceDelete && (!QFile::exists(fDBDir + SchemaCache) || QFile::remove(fDBDir + SchemaCache)))
        fForceDelete = false;
}

void TDBState::ReleaseAdminModeAndDelete()
{
    fForceDelete = true;
    ReleaseAdminMode();
}

// Repairs an incomplete folder before reading, since the info file may itself be due for deletion:
// after InvalidateDict the repair removes it and the build reads as 0. The inner block closes the
// state before the info file is opened.
int GetBuildCount(const QString& dir)
{
    {
        TDBState state(dir);
        state.Read();
        if (!state.complete())
            state.Repair();
    }
    return GetBuildCountInt(dir.endsWith(u'/') ? dir : dir + u'/');
}

namespace {

// An engine operation met a damaged file: note it for the next repair of its folder.
void ReorgHook(const QString& fileName)
{
    const QFileInfo fi(fileName);
    if (fi.fileName().isEmpty() || fi.path().isEmpty())
        return;
    // Reading before locking keeps the names recorded earlier. A failure is only logged, for
    // instance when another process holds the state file; the damaged file then goes unrecorded
    // this time.
    try {
        TDBState state(fi.path());
        state.Read();
        state.Lock();
        state.AddToReorg(fi.fileName());
        state.Write();
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message()));
    }
}

// The one global instance installs the hook during static initialisation and takes it back at
// exit.
struct ReorgHookInstaller {
    ReorgHookInstaller() { SetReorgHook(&ReorgHook); }
    ~ReorgHookInstaller() { SetReorgHook(nullptr); }
} reorgHookInstaller;

} // namespace

// ---------------------------------------------------------------- creation and rebuild

namespace {

QString WithSep(const QString& d) { return d.endsWith(u'/') ? d : d + u'/'; }

constexpr int DlgConfirmation = 3;
constexpr uint32_t BtnYes = 1u << 0, BtnNo = 1u << 1;
constexpr int ResNo = 7;

// Whole megabytes, cut off rather than rounded: 1572864 bytes show as 1 MB.
QString Megabytes(int64_t bytes) { return FormatFloat(QStringLiteral("#,##0 MB"), Extended(bytes / 1048576)); }

} // namespace

// Looks for "sql" plus the name, ignoring case, in the module's folder, or in the built-in Qt
// resources when module is null. A missing, unreadable or empty file raises an OS error instead of
// returning empty text.
QString LoadSchemaResource(TModuleHandle module, const QString& name)
{
    const QString folder = module ? QString::fromUtf8(module) : QStringLiteral(":/");
    const QString wanted = QStringLiteral("sql") + name;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QFile f(dir.filePath(entry));
        if (!f.open(QIODevice::ReadOnly))
            RaiseOSError(EIO);
        const QByteArray bytes = f.readAll();
        if (bytes.isEmpty())
            RaiseOSError(ENODATA);
        return AnsiToStr(bytes);
    }
    RaiseOSError(ENOENT);
}

// Puts the definitions in place of the text's first line, so the lines after it keep their
// numbers. For the folder /data/db/ and a text of two lines, the result is DEFINE DataDir =
// '/data/db'; followed by the line break and the second line. A text without a line break is kept
// whole behind the definitions.
QString PrepareSchemaText(const QString& text, const QString& dir, const TSchemaDefines& defines)
{
    // Doubling the quotes keeps a value inside its literal: it's becomes 'it''s'.
    const auto quoted = [](QString v) { return u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\''; };
    QString folder = dir;
    // The root folder keeps its slash, as it would otherwise become empty.
    if (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    QString head = QStringLiteral("DEFINE DataDir = ") + quoted(folder) + u';';
    for (const auto& d : defines)
        head += QStringLiteral("DEFINE ") + d.first + QStringLiteral(" = ") + quoted(d.second) + u';';
    const int br = int(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
    return head + (br < 0 ? text : text.mid(br));
}

void AddFileSegments(const QString& dir, const QString& fileName, QStringList& list)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    const QDir d(dir);
    for (const QString& e : d.entryList({base + QStringLiteral(".^??")}, QDir::Files | QDir::Hidden | QDir::System))
        list.append(e);
}

// The names are relative to the dictionary's folder; the schema cache is not among them.
void GetFilesForDB(TDictionary* dictionary, QStringList& list)
{
    list.append(StateFile);
    list.append(QStringLiteral("RCB.DDD"));
    for (int i = 0; i < dictionary->GetTableCount(); ++i) {
        TTable* t = dictionary->GetTableI(i);
        // A cloned table's file is its original's, listed already.
        if (t->IsCloned())
            continue;
        list.append(t->fLocation);
        AddFileSegments(dictionary->fLocation, t->fLocation, list);
    }
}

// Deletes nothing itself: it records the tables, their segments, the schema cache and the info
// file, and the next Repair of the folder removes them. Until then BackupDB refuses the folder as
// incomplete.
void InvalidateDict(TDictionary* dictionary)
{
    TDBState state(dictionary->fLocation);
    state.Read();
    state.Lock();
    for (int i = 0; i < dictionary->GetTableCount(); ++i) {
        TTable* t = dictionary->GetTableI(i);
        state.AddToDelete(t->fLocation);
        QStringList segs;
        AddFileSegments(dictionary->fLocation, t->fLocation, segs);
        for (const QString& s : segs)
            state.AddToDelete(s);
    }
    state.AddToDelete(SchemaCache);
    state.AddToDelete(QStringLiteral("RCB.DDD"));
    state.Write();
}

TIncludeResolver::~TIncludeResolver() = default;

// Folder and extension of the include are ignored: inc/Types.sql loads the resource sqlTypes.
void TIncludeResolver::ResolveInclude(void*, const QString& includePath, QString& sqlStmt)
{
    sqlStmt = LoadSchemaResource(fModule, QFileInfo(includePath).completeBaseName());
}

// Clears the folder for a new build by moving the old files into the backup folder. The state
// opened here stays locked until the build ends, and TableCreate and Reload work on it. A folder
// without a database returns early without setting fBackupOk, which Reload checks.
void TIncludeResolver::BackupDB(void*, const QString& dbDirIn)
{
    const QString dbDir = WithSep(dbDirIn);
    fDBState = std::make_unique<TDBState>(dbDir);
    fDBState->Read();
    if (!fDBState->complete())
        throw EInOutError(QStringLiteral("Die Datenbank in %1 ist unvollständig.").arg(Quoted(dbDir)));
    fDBState->Lock();
    if (!TDBState::HasDB(dbDir))
        return;
    // Works through its destructor, so fBackupOk is also set when a later step throws after files
    // have been listed.
    struct SetOk {
        TIncludeResolver* r;
        ~SetOk() { r->fBackupOk = r->fBackupOk || !r->fBackupFiles.isEmpty(); }
    } setOk {this};
    fBackupFiles.clear();
    fFilesDone.clear();
    fBackupFiles.append(SchemaCache);
    {
        // The dictionary is closed at the end of this block, before its files are moved.
        std::unique_ptr<TDictionary> original(
            TDictionary::CreateWithBuild(QStringLiteral("Original"), dbDir, -2, GetBuildCountInt(dbDir)));
        WaitIndicator().Init(-1, -1, QStringLiteral("Sichere Datenbank:"));
        for (int i = 0; i < original->GetTableCount(); ++i) {
            const QString loc = original->GetTableI(i)->fLocation;
            if (!fBackupFiles.contains(loc, Qt::CaseInsensitive))
                fBackupFiles.append(loc);
            AddFileSegments(dbDir, loc, fBackupFiles);
        }
    }
    int64_t largest = 0;
    for (const QString& f : fBackupFiles)
        largest = std::max<int64_t>(largest, QFileInfo(dbDir + f).exists() ? QFileInfo(dbDir + f).size() : 0);
    // The estimate is one and a half times the largest single file: 400 MB gives 600 MB. A listed
    // file that does not exist counts as 0.
    const int64_t needed = largest + largest / 2;
    int64_t freeBytes = -1;
    if (!GetDiskFreeSpaceSafe(dbDir, freeBytes))
        freeBytes = -1;
    // Unknown free space is -1 and so below any estimate, which means the question is asked then
    // too. Up to this point nothing has been moved or recorded as backed up.
    if (freeBytes < needed) {
        const QString head = QStringLiteral("Zum Reorganisieren der Datenbank in '%1'\r\nsind ca. %2 freier Plattenspeicher "
                                            "erforderlich.\r\n")
                                 .arg(dbDir, Megabytes(needed));
        const QString tail = QStringLiteral("Wollen Sie die Reorganisation trotzdem durchführen?");
        const QString msg = freeBytes < 0 ? head
                + QStringLiteral("Es kann nicht festgestellt werden wieviel Plattenspeicher\r\nauf dem Laufwerk '%1' frei "
                                 "ist.\r\n")
                      .arg(QDir::rootPath())
                + tail
                                          : head + QStringLiteral("Derzeit sind nur %1 frei.\r\n").arg(Megabytes(freeBytes)) + tail;
        if (VtlMessageDlg(msg, DlgConfirmation, BtnYes | BtnNo, 0) == ResNo)
            AbortWithTransaction(freeBytes < 0 ? QStringLiteral("BackupDB 1") : QStringLiteral("BackupDB 2"));
    }
    // Old copies must go before the names are recorded. If the build stopped before the move,
    // Repair would otherwise take a stale copy for the original and put it over the current file.
    for (const QString& f : fBackupFiles) {
        const QString stale = dbDir + BackupDir + f;
        if (QFile::exists(stale) && !QFile::remove(stale))
            RaiseFileError(QStringLiteral("%1 kann nicht gelöscht werden!\r\n%2.(%3)"), stale, errno);
    }
    // Stored before the move: if that breaks off, Repair finds the copies already made and brings
    // them back.
    for (const QString& f : fBackupFiles)
        fDBState->AddInBackup(f);
    fDBState->Write();
    MoveDict(dbDir, dbDir + BackupDir, fBackupFiles, true, fFilesDone);
}

// Has to run before the file is created, so that Repair knows which file to delete after a failed
// build. BackupDB must have been called first, since it makes fDBState.
void TIncludeResolver::TableCreate(void*, const QString& fileName)
{
    fDBState->AddToDelete(fileName);
    fDBState->Write();
}

// Converts the backed-up data into the new tables. The flag is cleared first, so a second call
// does nothing. Record errors end the conversion without a question, and the list of lost tables
// is not passed on.
void TIncludeResolver::Reload(const QString& dirIn, TConvertProxy* conv)
{
    if (!fBackupOk)
        return;
    fBackupOk = false;
    const QString dir = WithSep(dirIn);
    {
        // The info file stays in the folder and still holds the old build: the conversion
        // handlers read it from the old dictionary.
        std::unique_ptr<THelperDictionary> oldDict(
            THelperDictionary::CreateEx(QStringLiteral("Old"), dir + BackupDir, -2, false, GetBuildCountInt(dir)));
        std::unique_ptr<THelperDictionary> newDict(THelperDictionary::CreateEx(QStringLiteral("New"), dir, 0, false, 0));
        WaitIndicator().Init(-1, -1, QStringLiteral("Datenbank wiederherstellen:"));
        QStringList lost;
        ConvertDictFast(oldDict.get(), newDict.get(), lost, false, true, conv, fDBState.get());
    }
    // Reached only after the conversion has returned and both dictionaries are closed; an
    // exception skips it and keeps the backup for UndoBackupDB.
    RemoveDirComplete(dir + BackupDir, true, false, false);
}

void TIncludeResolver::UndoBackupDB(const QString& dbDir)
{
    // Repair deletes the recorded new tables and restores the backup. MakeDictWithConv also gets
    // here when BackupDB refused an incomplete folder, so the build fails but the folder is
    // repaired for the next attempt.
    if (fDBState) {
        fDBState->Repair();
        return;
    }
    if (!fBackupOk)
        return;
    fBackupOk = false;
    fBackupFiles.clear();
    if (!fFilesDone.isEmpty()) {
        WaitIndicator().Init(-1, -1, QStringLiteral("Datenbank rücksichern:"));
        MoveDict(WithSep(dbDir) + BackupDir, WithSep(dbDir), fFilesDone, false, fBackupFiles);
    }
    fBackupFiles.clear();
    fFilesDone.clear();
}

void MakeDict(TModuleHandle module, const QString& name, const QString& dir, const TSchemaDefines& defines)
{
    MakeDictWithConv(module, name, dir, nullptr, defines);
}

// Runs the schema text through the compiler, whose callbacks lead into the resolver: the backup
// before the dictionary is created, a record before a table is. The old data is then reloaded and
// the state closed; an exception on the way undoes the build and is passed on.
void MakeDictWithConv(TModuleHandle module, const QString& name, const QString& dir, TConvertProxy* conv,
                      const TSchemaDefines& defines)
{
    // One wait window for the whole build: without it every catalogue transaction opened and
    // closed its own, and the captions set here reached none of them.
    TWaitScope warten;
    WaitIndicator().Info(-1, QStringLiteral("Erstelle Datenbank: ") + dir);
    const QString text = PrepareSchemaText(LoadSchemaResource(module, name), dir, defines);
    WaitIndicator().Init(-1, -1, QStringLiteral("Datenbank erstellen"));
    TIncludeResolver resolver;
    resolver.SetModule(module);
    auto compiler = std::make_unique<TSQLCompiler>(text);
    compiler->onResolveInclude = [&resolver](TSQLCompiler* s, const QString& path, QString& sql) {
        resolver.ResolveInclude(s, path, sql);
    };
    QString folder;
    compiler->onBeforeDictCreate = [&resolver, &folder](TSQLCompiler* s, const QString& dbDir) {
        // Set before BackupDB runs, so that the handler below can undo even when the backup itself
        // throws.
        folder = WithSep(dbDir);
        resolver.BackupDB(s, dbDir);
    };
    compiler->onBeforeTableCreate = [&resolver](TSQLCompiler* s, const QString& file) { resolver.TableCreate(s, file); };
    try {
        compiler->SetCharIndex(1);
        while (!compiler->EOS())
            compiler->ExecuteSQL();
        if (compiler->helperDict())
            folder = compiler->helperDict()->fLocation;
        // Frees the compiler before Reload opens the new files in the same folder.
        compiler.reset();
        // A text without a dictionary statement built nothing; say so instead of marking no state.
        if (!resolver.DBState())
            throw EInOutError(QStringLiteral("Die Datenbankbeschreibung %1 legt kein Verzeichnis an (CREATE DICTIONARY fehlt).")
                                  .arg(Quoted(name)));
        resolver.Reload(folder, conv);
        // Completed keeps the list of new files, so it has to be emptied first.
        resolver.DBState()->ClearIsNew();
        resolver.DBState()->Completed();
    } catch (...) {
        // The location must be read while the compiler still exists; the compiler is then freed
        // before the undo deletes and moves files.
        if (compiler && compiler->helperDict())
            folder = compiler->helperDict()->fLocation;
        compiler.reset();
        // An empty folder means that the dictionary callback did not run, so there is no backup to
        // undo.
        if (!folder.isEmpty())
            resolver.UndoBackupDB(folder);
        throw;
    }
}

// Builds the database by cloning the files of a template instead of compiling the schema; old data
// still comes in through Reload. If templateDir holds no database, the schema is compiled after
// all.
void MakeDictTemplate(TModuleHandle module, const QString& name, const QString& dir, const QString& templateDir,
                      TConvertProxy* conv)
{
    const QString tdir = WithSep(templateDir);
    if (!TDBState::HasDB(tdir)) {
        MakeDictWithConv(module, name, dir, conv);
        return;
    }
    const QString target = WithSep(dir);
    TWaitScope warten;
    TIncludeResolver resolver;
    resolver.SetModule(module);
    std::unique_ptr<TDictionary> vorbild(TDictionary::Create(QStringLiteral("Vorbild"), tdir, -2));
    resolver.BackupDB(nullptr, target);
    // A failed clone or conversion puts the old files back, as the compiled path does: the folder
    // must not keep a half-filled clone while its data lies in the backup.
    try {
        WaitIndicator().Init(0, vorbild->GetTableCount(), QStringLiteral("Datenbank klonen:"));
        for (int i = 0; i < vorbild->GetTableCount(); ++i) {
            TTable* t = vorbild->GetTableI(i);
            WaitIndicator().Info(i, QStringLiteral("Tabelle ") + Quoted(t->fName));
            resolver.TableCreate(nullptr, t->fLocation);
            // The flag is set for tables whose GetDictionary() is not null and for the enumeration
            // table; the others are cloned with it off.
            const bool withData = t->GetDictionary() || t->fName == QLatin1String(EnumTableName());
            if (!CloneFile(tdir + t->fLocation, target + t->fLocation, withData))
                throw EInOutError(QStringLiteral("%1 kann nicht geklont werden!").arg(Quoted(target + t->fLocation)));
        }
        vorbild.reset();
        resolver.Reload(target, conv);
        resolver.DBState()->ClearIsNew();
        resolver.DBState()->Completed();
    } catch (...) {
        // The template is closed before the undo, as it is before the conversion above.
        vorbild.reset();
        resolver.UndoBackupDB(target);
        throw;
    }
}
