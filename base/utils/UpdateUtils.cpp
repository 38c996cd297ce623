/*
 * Packs files into single archives, restores them, and records an update's progress so that a
 * broken-off update can be rolled back. TArchive appends packed files behind a short header and
 * puts its index after them on Close. TUpdateState steps through fixed states, and its Repair
 * replays the recorded archives through TArchive. Folder variables shared by the whole process let
 * stored names follow the install place; a name that uses one cannot be restored until it is
 * registered. The remaining functions add up sizes, list files and manage desktop shortcuts.
 */
#include "base/utils/UpdateUtils.h"

#include "base/utils/CompressionStreams.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/SStorage.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSignatureLength = 25;
// 33 bytes: the signature and the 8-byte position of the index. The first packed file starts here,
// so a smaller file position in the index is invalid.
constexpr int64_t kHeaderLength = kSignatureLength + 8;
constexpr uint64_t kEpochDiff = 11644473600ull; // seconds from 1601-01-01 to 1970-01-01

// Counts in steps of 100 nanoseconds since 1601. For tv_sec 0 the result is 11644473600 * 10000000
// = 116444736000000000; the part of tv_nsec below 100 is dropped.
uint64_t toFileTime(const struct statx_timestamp& t)
{
    return (uint64_t(t.tv_sec) + kEpochDiff) * 10000000ull + t.tv_nsec / 100;
}

// Reverses toFileTime. 116444736000000015 splits into 11644473600 seconds, which gives tv_sec 0,
// and a remainder of 15, which gives 1500 ns. The subtraction is signed so that times before 1970
// come out negative.
struct timespec fromFileTime(uint64_t ft)
{
    struct timespec ts;
    const uint64_t secs = ft / 10000000ull;
    ts.tv_sec = time_t(int64_t(secs) - int64_t(kEpochDiff));
    ts.tv_nsec = long((ft % 10000000ull) * 100);
    return ts;
}

// The message goes in last, so a "%1" or "%2" inside a file name is not mistaken for a
// placeholder.
QString osMessage(int err, const QString& message)
{
    return QStringLiteral("%1. (%2)\r\n%3").arg(ErrorStr(err)).arg(err).arg(message);
}

// Windows masks: "*.*" takes every name, matching ignores case.
QFileInfoList findMatches(const QString& mask)
{
    const QFileInfo fi(mask);
    QString pattern = fi.fileName();
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    QDir dir(fi.path());
    dir.setNameFilters({pattern});
    // The name filter holds for folders too: "*.dll" returns a folder if its own name ends in
    // .dll. Callers that descend therefore enter just the folders that match.
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    return dir.entryInfoList();
}

bool hasWildcards(const QString& s) { return s.contains(u'*') || s.contains(u'?'); }

// Guards the two lists below. They run in parallel: g_vars[i] is the variable name for folder
// g_dirs[i], so both must grow and be cleared together under this lock. The mutex is not
// recursive; code that holds it must not call InsertVar or ExpandVar.
QMutex g_varLock;
QStringList g_dirs;
QStringList g_vars;

// Writes all bytes to a POSIX file; the errno of a failure is returned.
int writeAllFd(int fd, const char* data, qint64 n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        // A signal may interrupt the call before a byte is written; that is no failure, so the
        // same range is tried again.
        if (w < 0 && errno == EINTR)
            continue;
        // A result of 0 would leave n unchanged and loop forever, so it is turned into EIO.
        if (w <= 0)
            return w < 0 ? errno : EIO;
        // write may take less than it was given; the loop goes on behind the bytes already taken.
        data += w;
        n -= w;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------- TIndexEntry

void TIndexEntry::setToDelete(bool value)
{
    // Position and size of -1 mark an entry that has no packed data and stands for files to be
    // removed on restore.
    if (value) {
        fFilePos = -1;
        fFileSize = -1;
        fAttributes = 0;
        fCreationTime = fLastAccessTime = fLastWriteTime = 0;
    } else {
        fFilePos = 0;
        fFileSize = 0;
    }
}

void TIndexEntry::setTimes(uint64_t creation, uint64_t access, uint64_t write)
{
    fCreationTime = creation;
    fLastAccessTime = access;
    fLastWriteTime = write;
}

// One entry is two 8-byte numbers, a 4-byte one and three times of 8 bytes, 44 in all. Nothing in
// the record names its fields, so the order must stay the same as in Write.
void TIndexEntry::Read(QIODevice& stream)
{
    fFilePos = ReadInt64FromStream(stream);
    fFileSize = ReadInt64FromStream(stream);
    fAttributes = ReadLongintFromStream(stream);
    auto fileTime = [&] {
        // The low half is stored first: low 2 and high 1 make 4294967298. Two separate statements
        // fix the order of the reads, which a single expression would leave open.
        const uint64_t low = ReadCardinalFromStream(stream);
        const uint64_t high = ReadCardinalFromStream(stream);
        return (high << 32) | low;
    };
    fCreationTime = fileTime();
    fLastAccessTime = fileTime();
    fLastWriteTime = fileTime();
}

void TIndexEntry::Write(QIODevice& stream) const
{
    WriteInt64ToStream(fFilePos, stream);
    WriteInt64ToStream(fFileSize, stream);
    WriteLongintToStream(fAttributes, stream);
    for (uint64_t t : {fCreationTime, fLastAccessTime, fLastWriteTime}) {
        WriteCardinalToStream(uint32_t(t & 0xFFFFFFFFu), stream);
        WriteCardinalToStream(uint32_t(t >> 32), stream);
    }
}

// ---------------------------------------------------------------- TArchive

TArchive::TArchive(const QString& filename, bool readOnly, bool Fast)
{
    // Fast picks the packer for a new archive; for an existing one ReadIndex replaces it by what
    // the signature says.
    FIsVersion1 = Fast;
    fReadOnly = readOnly;
    fStream.setFileName(filename);
    const bool exists = QFile::exists(filename);
    if (!fStream.open(exists && readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.\r\n%2").arg(filename, fStream.errorString()));
    // Others may read while we only read; nobody else may write while the archive is open.
    if (::flock(fStream.handle(), (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        // Saved at once, because closing the stream may change errno.
        const int err = errno;
        fStream.close();
        throw EFOpenError(osMessage(err, QStringLiteral("Die Datei %1 wird gerade verwendet.").arg(filename)));
    }
    try {
        // A file just created by the open above has size 0 and gets a header and an empty index,
        // so that it is a readable archive from the start.
        if (fStream.size() > 0) {
            ReadIndex();
        } else {
            WriteHeader();
            WriteIndex();
        }
        // insertEntry does a binary search, so the entries must be in its order, whatever order
        // the file held them in.
        sortIndex();
    } catch (...) {
        fStream.close();
        throw;
    }
}

TArchive::~TArchive()
{
    // A destructor must not throw, so a failed index write ends up as a mere warning here. Code
    // that has to know about it calls Close itself.
    try {
        Close();
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message()));
    }
}

void TArchive::Close()
{
    // Makes a second call harmless: the destructor calls Close again after an explicit one.
    if (!fStream.isOpen())
        return;
    if (fTouched && !fReadOnly) {
        try {
            WriteIndex();
        } catch (...) {
            fStream.close();
            throw;
        }
    }
    fStream.close();
}

void TArchive::sortIndex()
{
    // The comparison must stay the same as in insertEntry, or its search would miss names that are
    // present.
    std::stable_sort(fIndex.begin(), fIndex.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
}

// Returns the place of the new entry, which holds until the next insert or erase. Names that
// differ in case alone count as equal, so "Data.txt" and "data.txt" cannot both be stored.
int TArchive::insertEntry(const QString& name, std::unique_ptr<TIndexEntry> entry)
{
    auto it = std::lower_bound(fIndex.begin(), fIndex.end(), name, [](const auto& e, const QString& n) {
        return e.first.compare(n, Qt::CaseInsensitive) < 0;
    });
    if (it != fIndex.end() && it->first.compare(name, Qt::CaseInsensitive) == 0)
        throw EListError(QStringLiteral("Stringliste erlaubt keine Duplikate"));
    it = fIndex.insert(it, {name, std::move(entry)});
    return int(it - fIndex.begin());
}

void TArchive::WriteHeader()
{
    fStream.seek(0);
    WriteStringToStream(QByteArray(FIsVersion1 ? kSignature1 : kSignature2), fStream);
    WriteInt64ToStream(kHeaderLength, fStream);
    // With no files yet, the index starts right behind the header. Setting fTouched makes the
    // following WriteIndex do its work.
    fAddPos = kHeaderLength;
    fTouched = true;
}

void TArchive::ReadIndex()
{
    // The signature is read from the current position, so the stream must be freshly opened.
    Assert(fStream.pos() == 0, QStringLiteral("UpdateUtils.TArchive.ReadIndex"));
    const QString name = fStream.fileName();
    QByteArray signature;
    int64_t indexPos = 0;
    try {
        signature = ReadStringFromStreamAnsi(fStream, kSignatureLength);
        if (signature == kSignature1)
            FIsVersion1 = true;
        else if (signature == kSignature2)
            FIsVersion1 = false;
        else
            throw EStreamError(QStringLiteral("Ungültige Signatur!\r\nSignatur erwartet: %1\r\nSignatur gefunden: %2")
                                   .arg(QString::fromLatin1(kSignature2), AnsiToStr(signature)));
        indexPos = ReadInt64FromStream(fStream);
    } catch (const EReadError& e) {
        throw EArchiveError(QStringLiteral("Das Archiv %1 ist beschädigt oder unvollständig.\r\n%2").arg(name, e.Message()));
    }
    // The index holds at least its packed entry count, so a position at the end of the file is as
    // wrong as one inside the header.
    if (indexPos < kHeaderLength || indexPos >= fStream.size())
        throw EArchiveError(QStringLiteral("Das Archiv %1 ist beschädigt oder unvollständig.\r\nDas Inhaltsverzeichnis liegt außerhalb der Datei.").arg(name));
    // New files go where the old index begins. From the first AddFile on, the index on disk is
    // overwritten and the one in memory counts until WriteIndex has run.
    fAddPos = indexPos;
    // The index is read with the packer of the signature first, then with the other one.
    QString firstError;
    for (bool version1 : {FIsVersion1, !FIsVersion1}) {
        try {
            readIndexWith(version1);
            return;
        } catch (const Exception& e) {
            if (firstError.isEmpty())
                firstError = e.Message();
        }
    }
    // A lost index would be written back shorter; refuse the archive instead of going on.
    throw EArchiveError(QStringLiteral("Das Archiv %1 ist beschädigt oder unvollständig.\r\n%2").arg(name, firstError));
}

void TArchive::readIndexWith(bool version1)
{
    fIndex.clear();
    if (!fStream.seek(fAddPos))
        throw EReadError(fStream.errorString());
    TDecompressionStream in(fStream, version1 ? cfZlib : cfBzip2);
    try {
        const int32_t count = ReadLongintFromStream(in);
        if (count < 0)
            throw EReadError(QStringLiteral("Ungültige Anzahl der Einträge: %1").arg(count));
        // Entries are gathered in a local list and handed over after the last check, so a failure
        // halfway leaves fIndex empty and the second attempt starts clean.
        std::vector<std::pair<QString, std::unique_ptr<TIndexEntry>>> entries;
        for (int32_t i = 0; i < count; ++i) {
            QString entryName = ReadStringFromStreamLen(in);
            auto entry = std::make_unique<TIndexEntry>();
            entry->Read(in);
            // Packed data lies between the header and the index. An entry that points elsewhere
            // would make a restore unpack the header or the index as file content.
            const bool valid = entry->toDelete() || (entry->filePos() >= kHeaderLength && entry->filePos() <= fAddPos
                                                     && entry->fileSize() >= 0);
            if (!valid)
                throw EReadError(QStringLiteral("Ungültiger Eintrag: %1").arg(entryName));
            entries.emplace_back(std::move(entryName), std::move(entry));
        }
        // The packed index must end where its entries end: a cut-off file fails here.
        char extra;
        if (in.read(&extra, 1) != 0 || in.CompressionError())
            throw EReadError(in.CompressionError() ? in.ErrorText() : QStringLiteral("Daten hinter dem Inhaltsverzeichnis"));
        fIndex = std::move(entries);
    } catch (const EReadError& e) {
        fIndex.clear();
        // The packer's own message is preferred, as it tells more than the short read that
        // followed from it.
        throw EArchiveError(in.CompressionError() ? in.ErrorText() : e.Message());
    }
}

void TArchive::WriteIndex()
{
    if (!fTouched)
        return;
    // The position field follows the 25 signature bytes. It is written uncompressed, since
    // ReadIndex needs it to find the packed part.
    fStream.seek(kSignatureLength);
    WriteInt64ToStream(fAddPos, fStream);
    if (!fStream.seek(fAddPos))
        throw EWriteError(fStream.errorString());
    TCompressionStream out(fStream, FIsVersion1 ? cfZlib : cfBzip2);
    WriteLongintToStream(int32_t(fIndex.size()), out);
    for (const auto& [name, entry] : fIndex) {
        WriteStringToStreamLen(name, out);
        entry->Write(out);
    }
    out.Finish();
    // The new index can end before the old file end; cutting here removes the rest of the former
    // content. The packer must be finished first, or the stream position would not yet be the true
    // end.
    if (!fStream.resize(fStream.pos()) || !fStream.flush())
        throw EWriteError(QStringLiteral("Das Archiv %1 kann nicht geschrieben werden: %2").arg(fStream.fileName(), fStream.errorString()));
    // Cleared last, so after a failure the index still counts as unwritten.
    fTouched = false;
}

// Reports two figures: the share of the whole job in thousandths and of the current file in
// percent. With fProgSize 1000, fProgBias 300, a file of 400 and senderPosition 200, the bar
// stands at 500 and the text says 50%. A size of 0 counts as complete, which also avoids a
// division by zero.
void TArchive::Progress(int64_t senderPosition)
{
    const int position = fProgSize == 0 ? 1000 : int((senderPosition + fProgBias) * 1000 / fProgSize);
    int64_t size = 0;
    if (fCurr >= 0 && fCurr < indexCount())
        size = fIndex[size_t(fCurr)].second->fileSize();
    const int percent = size <= 0 ? 100 : int(senderPosition * 100 / size);
    WaitIndicator().InfoLazy(QStringLiteral("%1 (%2%)").arg(FCurrName).arg(percent), position);
}

void TArchive::AddFile(const QString& filename, const QString& NewName)
{
    Assert(filename.contains(u'/'), QStringLiteral("UpdateUtils.TArchive.AddFile"));
    Assert(!fReadOnly, QStringLiteral("UpdateUtils.TArchive.AddFile"));
    // Without NewName a known folder is replaced by its variable; a given NewName is stored as it
    // stands.
    const QString stored = NewName.isEmpty() ? InsertVar(filename) : NewName;
    fTouched = true;
    if (!fStream.seek(fAddPos))
        throw EWriteError(fStream.errorString());
    auto owned = std::make_unique<TIndexEntry>();
    TIndexEntry* entry = owned.get();
    entry->setFilePos(fAddPos);
    // A duplicate name throws here, before the try block: nothing was inserted then, so nothing
    // has to be taken back. The raw pointer stays valid because the index owns the entry on the
    // heap, wherever it moves in the list.
    fCurr = insertEntry(stored, std::move(owned));
    FCurrName = filename;
    WaitIndicator().Info(-1, filename);
    int fd = -1;
    try {
        const QByteArray native = QFile::encodeName(filename);
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw EOSError(osMessage(errno, QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(filename)));
        struct statx sx;
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
            throw EOSError(osMessage(errno, QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(filename)));
        // Not all file systems record a creation time; the mask says if it was delivered, and the
        // time of last change stands in otherwise.
        const uint64_t birth = (sx.stx_mask & STATX_BTIME) ? toFileTime(sx.stx_btime) : toFileTime(sx.stx_mtime);
        entry->setTimes(birth, toFileTime(sx.stx_atime), toFileTime(sx.stx_mtime));
        entry->setAttributes(int32_t(sx.stx_mode & 07777));
        // The size is fixed now and rules the loop below. Bytes added to the file while it is read
        // are left out, so the stored size matches the packed data.
        const int64_t size = int64_t(sx.stx_size);
        entry->setFileSize(size);

        TCompressionStream out(fStream, FIsVersion1 ? cfZlib : cfBzip2);
        out.OnProgress = [this](int64_t pos) { Progress(pos); };
        QByteArray buffer(1048576, Qt::Uninitialized);
        fFilePos = 0;
        while (fFilePos < size) {
            const ssize_t n = ::read(fd, buffer.data(), size_t(qMin<int64_t>(buffer.size(), size - fFilePos)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw EOSError(osMessage(errno, QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(filename)));
            // An early end would leave fewer bytes than the entry promises, and the restore would
            // fail on it much later. The backup fails at once instead.
            if (n == 0)
                throw EOSError(QStringLiteral("Die Datei %1 wurde während des Sicherns verkürzt.").arg(filename));
            WriteBufferToStream(out, buffer.constData(), n);
            fFilePos += n;
        }
        out.Finish();
        ::close(fd);
        // Tells the handler below that the descriptor is closed already; closing it twice could
        // hit a file opened elsewhere in between.
        fd = -1;
        fCurr = -1;
        fFilePos = 0;
        fProgBias += size;
        // Moves on after Finish alone, when all packed bytes are out. After a failure fAddPos
        // keeps its old value and the next file writes over the remains.
        fAddPos = fStream.pos();
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        // The entry would point at data that the next file overwrites: it goes again.
        auto it = std::find_if(fIndex.begin(), fIndex.end(), [&](const auto& e) { return e.second.get() == entry; });
        if (it != fIndex.end())
            fIndex.erase(it);
        fCurr = -1;
        fFilePos = 0;
        throw;
    }
}

void TArchive::AddFileSpec(const QString& fileSpec)
{
    Assert(fileSpec.contains(u'/'), QStringLiteral("UpdateUtils.TArchive.AddFileSpec"));
    const QFileInfo spec(fileSpec);
    const QString pattern = spec.fileName();
    // The mask itself is stored as a delete entry, so a restore also removes matching files that
    // were not there at backup time. "<APP>*.*" sorts before "<APP>bin.dll", since '*' comes
    // before letters, so here the removal runs before the file comes back.
    if (hasWildcards(pattern))
        AddToDelete(fileSpec);
    for (const QFileInfo& fi : findMatches(fileSpec)) {
        // Links to folders are not followed, which keeps a circular link from recursing without
        // end. Links to files are stored with the content they point to.
        if (fi.isDir() && !fi.isSymLink())
            AddFileSpec(fi.filePath() + u'/' + pattern);
        else if (fi.isFile())
            AddFile(fi.absoluteFilePath());
    }
}

void TArchive::AddToDelete(const QString& fileSpec)
{
    auto entry = std::make_unique<TIndexEntry>();
    entry->setToDelete(true);
    insertEntry(InsertVar(fileSpec), std::move(entry));
    fTouched = true;
}

// Works out where an entry goes and sets root to the folder it must not leave. root stays empty
// for an explicit newPath, which the caller answers for, and for a full stored path when no
// folders are registered.
QString TArchive::restoreTarget(int aIndex, const QString& newPath, QString& root) const
{
    root.clear();
    if (!newPath.isEmpty()) {
        if (QDir::isRelativePath(newPath))
            throw EArchiveError(QStringLiteral("Der Pfad %1 ist kein vollständiger Pfad.").arg(newPath));
        return QDir::cleanPath(newPath);
    }
    const QString stored = fileName(aIndex);
    QString target = stored;
    if (stored.startsWith(u'<')) {
        if (!ExpandVar(target))
            throw EArchiveError(QStringLiteral("Der Ordner zu %1 ist nicht bekannt.").arg(stored));
        // Cuts out the variable with its brackets, "<APP>" from "<APP>bin/x", and expands it alone
        // to get the bare folder.
        root = stored.left(stored.indexOf(u'>') + 1);
        ExpandVar(root);
    } else {
        if (QDir::isRelativePath(stored))
            throw EArchiveError(QStringLiteral("Der Pfad %1 ist kein vollständiger Pfad.").arg(stored));
        // A full path stays inside the registered folders; without any registered folder it
        // only goes back where it was taken, never through "." or ".." parts.
        QMutexLocker lock(&g_varLock);
        for (const QString& dir : std::as_const(g_dirs))
            if (MakeDirInside(dir, QFileInfo(stored).path(), false) && QDir::cleanPath(stored) == stored) {
                root = dir;
                break;
            }
        if (root.isEmpty() && (!g_dirs.isEmpty() || QDir::cleanPath(stored) != stored))
            throw EArchiveError(QStringLiteral("Der Pfad %1 liegt außerhalb der Zielordner.").arg(stored));
    }
    // Catches names such as "<APP>../x", whose variable is known but whose cleaned path lies
    // outside the folder.
    if (!root.isEmpty() && !MakeDirInside(root, QFileInfo(QDir::cleanPath(target)).path(), false))
        throw EArchiveError(QStringLiteral("Der Pfad %1 führt aus dem Ordner %2 hinaus.").arg(stored, QDir::cleanPath(root)));
    return QDir::cleanPath(target);
}

void TArchive::RestoreFile(int aIndex, const QString& newPath)
{
    WaitIndicator().Init(0, 1000, QStringLiteral("Reparieren:"));
    const TIndexEntry& e = entry(aIndex);
    // A file restored on its own gets a progress bar of its own size; RestoreFiles has set the
    // total of all files beforehand.
    if (aIndex != fCurr && fProgSize == 0)
        fProgSize = e.fileSize();
    fCurr = aIndex;
    // Set before the try block so that the error text names the file even if restoreTarget fails.
    QString target = newPath.isEmpty() ? fileName(aIndex) : newPath;
    QString temp;
    try {
        QString root;
        target = restoreTarget(aIndex, newPath, root);
        FCurrName = target;
        WaitIndicator().Info(-1, target);
        const QFileInfo ti(target);
        // An entry of this kind has no data to unpack; its name, which may be a mask, goes to
        // DeleteFiles and the work is done.
        if (e.toDelete()) {
            DeleteFiles(ti.path(), {ti.fileName()}, false, false, false, false);
            return;
        }
        Assert(!ti.path().isEmpty(), QStringLiteral("UpdateUtils.TArchive.RestoreFiles"));
        if (!fStream.seek(e.filePos()))
            throw EArchiveError(fStream.errorString());
        if (root.isEmpty())
            MakeDir(ti.path());
        else if (!MakeDirInside(root, ti.path(), true))
            throw EArchiveError(QStringLiteral("Der Ordner %1 führt aus dem Ordner %2 hinaus.").arg(ti.path(), QDir::cleanPath(root)));
        // Built in the target's own folder because rename cannot replace a file across file
        // systems. Until the rename, a failure leaves the existing target untouched.
        temp = BuildTempFileInDir(ti.path(), QStringLiteral("Rep"));
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(out.errorString());
        TDecompressionStream in(fStream, FIsVersion1 ? cfZlib : cfBzip2);
        in.OnProgress = [this](int64_t pos) { Progress(pos); };
        // Large blocks, as the backup writes them: the restore is as fast as unpacking alone.
        QByteArray buffer(1048576, Qt::Uninitialized);
        int64_t done = 0;
        // The stored size ends the loop, not the end of the packed data, since the next file's
        // data follows in the same stream. An empty file skips the loop and is still created.
        while (done < e.fileSize()) {
            const qint64 want = qMin<int64_t>(buffer.size(), e.fileSize() - done);
            const qint64 n = in.read(buffer.data(), want);
            if (n <= 0)
                throw EArchiveError(in.CompressionError() ? in.ErrorText()
                                                          : QStringLiteral("Unerwartetes Ende der komprimierten Daten."));
            // Writes to the descriptor directly, past QFile's buffer, so a full disk shows up here
            // with its errno.
            if (const int err = writeAllFd(out.handle(), buffer.constData(), n))
                throw EOSError(osMessage(err, QStringLiteral("Schreibfehler")));
            done += n;
        }
        out.close();
        const QByteArray nativeTemp = QFile::encodeName(temp);
        // Set after the last write, which would otherwise change the write time again. The
        // creation time is not restored, as utimensat takes just these two.
        const struct timespec times[2] = {fromFileTime(e.lastAccessTime()), fromFileTime(e.lastWriteTime())};
        ::utimensat(AT_FDCWD, nativeTemp.constData(), times, 0);
        // an archive hands out no set-user-id, set-group-id or sticky bits
        ::chmod(nativeTemp.constData(), mode_t(e.attributes() & 0777));
        fProgBias += e.fileSize();
        // rename replaces the target in one step; a running program keeps its old file
        if (::rename(nativeTemp.constData(), QFile::encodeName(target).constData()) != 0)
            throw EOSError(osMessage(errno, QStringLiteral("Die Datei kann nicht ersetzt werden.")));
        temp.clear();
    } catch (const Exception& ex) {
        // temp is empty before the temporary file is named and after the rename, so the file
        // removed here is an unfinished one.
        if (!temp.isEmpty())
            QFile::remove(temp);
        throw EArchiveError(QStringLiteral("Datei: %1\r\n%2").arg(target, ex.Message()));
    }
}

void TArchive::RestoreFiles()
{
    TWaitScope wait;
    WaitIndicator().Init(0, 1000, QStringLiteral("Reparieren:"));
    fProgSize = 0;
    // Delete entries carry size -1 and would falsify the sum.
    for (const auto& e : fIndex)
        if (!e.second->toDelete())
            fProgSize += e.second->fileSize();
    for (int i = 0; i < indexCount(); ++i) {
        try {
            RestoreFile(i, QString());
        } catch (...) {
            // The first failure ends the run; files restored before it stay restored. fCurr goes
            // back to -1 so that Progress no longer refers to an entry.
            fCurr = -1;
            throw;
        }
        fCurr = -1;
    }
}

// The order of registration matters: InsertVar takes the first folder that fits, so a subfolder
// with its own variable must be registered before its parent.
void TArchive::AddDirToVar(const QString& Directory, const QString& VarName)
{
    QMutexLocker lock(&g_varLock);
    QString dir = QFileInfo(Directory).absoluteFilePath();
    // Names are cut and joined without adding a slash, so one given by the caller must survive.
    // With "/opt/app/" as APP, "/opt/app/bin/x" becomes "<APP>bin/x" and expands back to the same
    // path.
    if (Directory.endsWith(u'/') && !dir.endsWith(u'/'))
        dir += u'/';
    g_dirs.append(dir);
    g_vars.append(VarName);
}

void TArchive::ClearDirToVar()
{
    QMutexLocker lock(&g_varLock);
    g_dirs.clear();
    g_vars.clear();
}

QString TArchive::InsertVar(const QString& Filename)
{
    QMutexLocker lock(&g_varLock);
    const QString expanded = QFileInfo(Filename).absoluteFilePath();
    for (int i = 0; i < g_dirs.size(); ++i) {
        const QString& dir = g_dirs[i];
        if (expanded.startsWith(dir, Qt::CaseInsensitive))
            return u'<' + g_vars[i] + u'>' + expanded.mid(dir.length());
        if (Filename.startsWith(dir, Qt::CaseInsensitive))
            return u'<' + g_vars[i] + u'>' + Filename.mid(dir.length());
    }
    // Outside the registered folders the name is stored as it was passed in, not in its absolute
    // form.
    return Filename;
}

// Changes Filename just when it returns true. In "<APP>bin/x" the bracket closes at 4, so the
// variable is the 3 characters from 1 and the rest starts at 5.
bool TArchive::ExpandVar(QString& Filename)
{
    if (!Filename.startsWith(u'<'))
        return false;
    const int close = Filename.indexOf(u'>');
    // Covers both a missing '>', which gives -1, and the empty name in "<>", which gives 1.
    if (close < 2)
        return false;
    const QString var = Filename.mid(1, close - 1);
    QMutexLocker lock(&g_varLock);
    for (int i = 0; i < g_vars.size(); ++i) {
        if (g_vars[i].compare(var, Qt::CaseInsensitive) == 0) {
            Filename = g_dirs[i] + Filename.mid(close + 1);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- TUpdateState

namespace {

const QString kUpdateFile = QStringLiteral("Update.ddd");
const QString kStateStream = QStringLiteral("UpdateState");

} // namespace

// dir must end in a slash, as the file name is simply appended. The storage is opened exclusively,
// so the open object also serves as a lock against a second update.
TUpdateState::TUpdateState(const QString& dir)
{
    const QString file = dir + kUpdateFile;
    const uint32_t mode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    const bool exists = QFile::exists(file);
    try {
        if (exists) {
            fStorage = TStorage::CreateExistingEx(file, mode);
            fStateStream = fStorage->OpenStreamEx(kStateStream, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        } else {
            fStorage = TStorage::CreateNewEx(file, mode);
            fStateStream = fStorage->CreateStreamEx(kStateStream, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        }
    } catch (const EStorageException& e) {
        fStorage.reset();
        // Another holder of the file means an update is under way, not damage, so it gets its own
        // message and keeps its error code for the caller.
        if (e.ret() == STG_E_LOCKVIOLATION || e.ret() == STG_E_SHAREVIOLATION)
            throw EStorageException(QStringLiteral("Die Anwendung wird gerade aktualisiert oder zurückgerollt!\r\n\r\n") + e.Message(),
                                    e.ret());
        if (exists)
            throw EUpdateStateError(QStringLiteral("Die Update-Statusdatei %1 ist beschädigt.\r\n\r\n%2").arg(file, e.Message()));
        throw;
    }
    // Set before Read, whose error message names the file.
    fFilename = file;
    if (exists) {
        try {
            Read();
        } catch (...) {
            fFilename.clear(); // a damaged file stays for inspection
            fStorage.reset();
            throw;
        }
    } else {
        WriteState();
        WriteTimestamp();
        WriteTail();
        fStorage->Commit();
    }
}

TUpdateState::~TUpdateState()
{
    if (!fStorage)
        return;
    try {
        // The stream is released before the commit and the storage after it, as the stream belongs
        // to the storage.
        delete fStateStream;
        fStateStream = nullptr;
        fStorage->Commit();
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message()));
    }
    fStorage.reset();
    // A finished update needs no record, so its file goes. Any other state stays on disk for the
    // next start to find.
    if (fState == usFine && !fFilename.isEmpty())
        QFile::remove(fFilename);
}

bool TUpdateState::Exists(const QString& dir) { return QFile::exists(dir + kUpdateFile); }

// The other methods write into an open transaction. Until Commit or the destructor runs, a crash
// leaves the file as it was at the last commit, so a step that must survive needs its own call.
void TUpdateState::Commit() { fStorage->Commit(); }

void TUpdateState::Read()
{
    try {
        fStateStream->seek(0);
        const uint8_t state = ReadByteFromStream(*fStateStream);
        // Checked before the cast, since a number beyond the last state would match none of the
        // tests on fState.
        if (state > usForceRepair)
            throw EReadError(QStringLiteral("Unbekannter Zustand %1").arg(state));
        fState = TUpdateStateKind(state);
        fTimestamp = ReadDoubleFromStream(*fStateStream);
        fBackupDir = ReadStringFromStreamLen(*fStateStream);
        auto readList = [&](QStringList& list) {
            list.clear();
            const int32_t count = ReadLongintFromStream(*fStateStream);
            // Rejects nonsense counts from a damaged file before the loop starts; a list cannot
            // have more strings than the stream has bytes, as each string takes some.
            if (count < 0 || count > fStateStream->size())
                throw EReadError(QStringLiteral("Ungültige Anzahl %1").arg(count));
            for (int32_t i = 0; i < count; ++i)
                list.append(ReadStringFromStreamLen(*fStateStream));
        };
        readList(fArchiveNames);
        fAlleMandantenOeffnen = true;
        fFilesToDelete.clear();
        // The record may end after the archive names. The delete list is then empty and
        // fAlleMandantenOeffnen keeps the true set above.
        if (!fStateStream->atEnd())
            readList(fFilesToDelete);
        if (!fStateStream->atEnd())
            fAlleMandantenOeffnen = ReadByteFromStream(*fStateStream) != 0;
    } catch (const EReadError& e) {
        throw EUpdateStateError(QStringLiteral("Die Update-Statusdatei %1 ist beschädigt.\r\n\r\n%2").arg(fFilename, e.Message()));
    }
}

void TUpdateState::WriteState()
{
    fStateStream->seek(0);
    WriteByteToStream(uint8_t(fState), *fStateStream);
}

void TUpdateState::WriteTimestamp()
{
    // Byte 0 is the state and the 8 bytes after it the timestamp, so these two can be rewritten in
    // place without touching the rest.
    fStateStream->seek(1);
    WriteDoubleToStream(fTimestamp, *fStateStream);
}

// Everything from byte 9 on (1 + 8) has variable length, so a change to one part rewrites all of
// it, in the order Read expects.
void TUpdateState::WriteTail()
{
    fStateStream->seek(9);
    WriteStringToStreamLen(fBackupDir, *fStateStream);
    WriteLongintToStream(int32_t(fArchiveNames.size()), *fStateStream);
    for (const QString& n : fArchiveNames)
        WriteStringToStreamLen(n, *fStateStream);
    WriteLongintToStream(int32_t(fFilesToDelete.size()), *fStateStream);
    for (const QString& n : fFilesToDelete)
        WriteStringToStreamLen(n, *fStateStream);
    WriteByteToStream(fAlleMandantenOeffnen ? 1 : 0, *fStateStream);
    // Cuts off what a longer former tail left behind; Read tests for the end of the stream and
    // would take such bytes for data.
    fStateStream->SetSize(fStateStream->pos());
}

void TUpdateState::require(std::initializer_list<TUpdateStateKind> allowed, const char* method) const
{
    Assert(std::find(allowed.begin(), allowed.end(), fState) != allowed.end(),
           QStringLiteral("UpdateUtils.TUpdateState.%1").arg(QString::fromLatin1(method)));
}

void TUpdateState::Prepare(const QString& nBackupDir)
{
    require({usFine, usPreparing}, "Prepare");
    fState = usPreparing;
    fBackupDir = nBackupDir;
    fTimestamp = TDateTime::Now();
    WriteState();
    WriteTimestamp();
    WriteTail();
}

void TUpdateState::AddArchive(const QString& archiveName)
{
    fArchiveNames.append(archiveName);
    WriteTail();
}

void TUpdateState::AddToDelete(const QString& filename)
{
    // Files to delete need a record that outlives the object, and in usFine the destructor would
    // remove it. Other states are left alone.
    if (fState == usFine)
        fState = usPreparing;
    fFilesToDelete.append(filename);
    WriteState();
    WriteTail();
}

void TUpdateState::Update()
{
    require({usFine, usPreparing}, "Update");
    fState = usUpdating;
    WriteState();
    // Keeps the time set by Prepare, and fills one in just for an update that began without it.
    if (fTimestamp.Value() == kTimestampNotSet) {
        fTimestamp = TDateTime::Now();
        WriteTimestamp();
    }
}

void TUpdateState::StartFinalize()
{
    // Also allowed from the two later states, so a finalization that was broken off can start
    // over.
    require({usUpdating, usStartFinalize, usFinalizing}, "StartFinalize");
    fState = usStartFinalize;
    WriteState();
}

void TUpdateState::Finalize()
{
    require({usStartFinalize}, "Finalize");
    fState = usFinalizing;
    WriteState();
}

void TUpdateState::Fine()
{
    require({usFinalizing}, "Fine");
    // Deletes first: if that throws, the state is still usFinalizing and Fine can be called again.
    DoDelete();
    fState = usFine;
    fBackupDir.clear();
    fArchiveNames.clear();
    WriteState();
    WriteTail();
}

void TUpdateState::ForceFine()
{
    // Sets the state that Fine demands, which lets this run from any state.
    fState = usFinalizing;
    Fine();
    // Without a file name the destructor leaves the state file in place, now holding usFine.
    fFilename.clear();
}

void TUpdateState::ForceRepair()
{
    fState = usForceRepair;
    WriteState();
    if (fTimestamp.Value() == kTimestampNotSet) {
        fTimestamp = TDateTime::Now();
        WriteTimestamp();
    }
}

void TUpdateState::SetAlleMandantenOeffnen(bool value)
{
    fAlleMandantenOeffnen = value;
    WriteTail();
}

bool TUpdateState::GetCanRepair() const
{
    // In these two states no program file has been replaced, so rolling back needs no archive.
    // Later states need at least one.
    if (fState == usFine || fState == usPreparing)
        return true;
    return !fArchiveNames.isEmpty();
}

void TUpdateState::DoDelete()
{
    while (!fFilesToDelete.isEmpty()) {
        const QFileInfo fi(fFilesToDelete.first());
        DeleteFiles(fi.path(), {fi.fileName()}, true, false, true, false);
        // A name leaves the list after its files are gone. The stored list is rewritten at the
        // end, so after a failure it still has all names and the next run repeats them.
        fFilesToDelete.removeFirst();
    }
    WriteTail();
}

void TUpdateState::RestoreArchives()
{
    for (const QString& name : fArchiveNames) {
        const QString path = fBackupDir.isEmpty() ? name : QDir(fBackupDir).filePath(name);
        TArchive archive(path, true, true);
        archive.RestoreFiles();
        archive.Close();
    }
    // Archives go after all of them were restored, so a failure leaves the full set for another
    // try. Without a backup folder the names are complete paths to files of this update; with one,
    // the archives stay there.
    if (fBackupDir.isEmpty())
        for (const QString& name : fArchiveNames)
            QFile::remove(name);
}

void TUpdateState::Repair()
{
    DoDelete();
    if (fState == usPreparing) {
        // Nothing was replaced yet: only the archives this update wrote go; the backup folder
        // is the user's choice and keeps everything else in it.
        for (const QString& name : fArchiveNames)
            QFile::remove(fBackupDir.isEmpty() ? name : QDir(fBackupDir).filePath(name));
    } else if (fState != usFine) {
        // Throws if an archive fails, which skips ForceFine below: the state stays as it was and
        // Repair can be repeated.
        RestoreArchives();
    }
    ForceFine();
    Commit();
}

// ---------------------------------------------------------------- sizes, lists, shortcuts

namespace {

int64_t folderSize(const QString& folder)
{
    int64_t total = 0;
    for (const QFileInfo& fi : findMatches(folder + QStringLiteral("/*"))) {
        if (fi.isDir() && !fi.isSymLink())
            total += folderSize(fi.filePath());
        else if (fi.isFile())
            total += fi.size();
    }
    return total;
}

// A folder that matches counts with its whole content, whatever the mask, just as AddToFileList
// lists it.
int64_t maskSize(const QString& mask)
{
    int64_t total = 0;
    for (const QFileInfo& fi : findMatches(mask)) {
        if (fi.isDir() && !fi.isSymLink())
            total += folderSize(fi.filePath());
        else if (fi.isFile())
            total += fi.size();
    }
    return total;
}

} // namespace

int64_t GetSizeForFiles(const QStringList& list)
{
    int64_t largest = 0;
    return GetSizeForFilesAndLargest(list, largest);
}

// largest is the biggest sum of a single list item, not the biggest file: masks of 30 and 50 bytes
// give largest 50 and a total of 80. A file that fits two masks counts twice.
int64_t GetSizeForFilesAndLargest(const QStringList& list, int64_t& largest)
{
    largest = 0;
    int64_t total = 0;
    for (const QString& mask : list) {
        const int64_t s = maskSize(mask);
        largest = qMax(largest, s);
        total += s;
    }
    return total;
}

// Appends to list without clearing it and returns the bytes added by this call.
int64_t AddToFileList(QStringList& list, const QStringList* excludeDirs, const QString& mask, bool recurse)
{
    int64_t total = 0;
    for (const QFileInfo& fi : findMatches(mask)) {
        if (fi.isDir() && !fi.isSymLink()) {
            if (!recurse)
                continue;
            const QString full = fi.absoluteFilePath();
            // The entries of excludeDirs must be absolute, in upper case and without a closing
            // slash to be found. The folder of the mask itself is not tested.
            if (excludeDirs && excludeDirs->contains(full.toUpper()))
                continue;
            total += AddToFileList(list, excludeDirs, full + QStringLiteral("/*.*"), recurse);
        } else if (fi.isFile()) {
            list.append(fi.absoluteFilePath());
            total += fi.size();
        }
    }
    return total;
}

// The common folders of all users map to the same places as those of the current user. An empty
// result means there is no counterpart, and the shortcut functions then do nothing.
QString SpecialFolderPath(int folder)
{
    switch (folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_PROGRAMS:
    case CSIDL_COMMON_PROGRAMS:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case CSIDL_STARTUP:
    case CSIDL_COMMON_STARTUP:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case CSIDL_APPDATA:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    default:
        return QString();
    }
}

namespace {

// "Editor.lnk" and "Editor" both give "Editor.desktop", so DeleteShortCut finds what
// CreateShortCut wrote, whichever form is used.
QString desktopFileName(const QString& linkName)
{
    QString name = linkName;
    if (name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".desktop");
}

// Quoting of an Exec argument by the desktop entry rules.
QString execQuoted(const QString& arg)
{
    QString r = QStringLiteral("\"");
    for (QChar c : arg) {
        // Two backslashes are written because the file is unescaped twice, first as a string value
        // and then as a quoted argument: "$" is stored as "\\$", read as "\$" and ends up as "$".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            r += QStringLiteral("\\\\");
        // A single percent sign would start a field code such as %f, so it is doubled.
        if (c == u'%')
            r += u'%';
        if (c == u'\n' || c == u'\r')
            continue;
        r += c;
    }
    return r + u'"';
}

// A line break in a value would start a new key in the desktop file.
QString oneLine(QString s)
{
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

} // namespace

bool CreateShortCut(int folder, const QString& target, const QString& linkName, bool overwrite)
{
    const QString dir = SpecialFolderPath(folder);
    // A slash in the name would lead out of the chosen folder.
    if (dir.isEmpty() || linkName.contains(u'/'))
        return false;
    const QString file = QDir(dir).filePath(desktopFileName(linkName));
    if (!overwrite && QFile::exists(file))
        return false;
    QDir().mkpath(dir);
    QString name = linkName;
    if (name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        name.chop(4);
    // All three values go in with one call of arg, so a "%2" in the name stays text. The target is
    // quoted as one argument; it cannot carry parameters.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\nTerminal=false\n")
                             .arg(oneLine(name), execQuoted(target), oneLine(QFileInfo(target).absolutePath()));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.toUtf8());
    // QSaveFile remembers a failed write and refuses the commit, so this one test covers both, and
    // an existing shortcut stays whole on failure.
    if (!out.commit())
        return false;
    // Some desktops start an entry just when it is marked executable. A failure here is ignored,
    // as the shortcut itself exists.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

void DeleteShortCut(int folder, const QString& linkName)
{
    const QString dir = SpecialFolderPath(folder);
    if (dir.isEmpty() || linkName.contains(u'/'))
        return;
    QFile::remove(QDir(dir).filePath(desktopFileName(linkName)));
}
