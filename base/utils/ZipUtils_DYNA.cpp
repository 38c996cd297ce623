/*
 * Creates and extracts zip archives through libzip, with component classes that are driven by
 * option flags and an Execute command. TZipDyna and TUnZip fill in those fields, and runWithWait
 * then runs Execute under the wait indicator and turns a failure into EZipError. TZipFile queues
 * its files and does the real work in zip_close. TUnzipFile first checks the selected entries and
 * builds a plan, then writes them one by one through temporary files. Execute reports through its
 * return value, ErrorText and ExecuteResult, and progress and cancelling pass through
 * OnMajorCallback.
 */
#include "base/utils/ZipUtils_DYNA.h"

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/ZipStrs.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <exception>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

QString zipErrorText(zip_error_t* err) { return QString::fromLocal8Bit(zip_error_strerror(err)); }

// A failed zip_open returns no archive to ask for its error, just a code, so a zip_error_t is
// built from that code for the text.
QString openErrorText(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = zipErrorText(&err);
    zip_error_fini(&err);
    return text;
}

// The state handed to libzip's callbacks as a plain pointer. It lives on the stack of Execute and
// must outlast the calls that use it. progressCallback lets the owner set cancel, and
// cancelCallback passes it on.
struct Callbacks {
    TDynaZip* owner;
    QString item;
    bool cancel = false;
};

void progressCallback(zip_t*, double progress, void* ud)
{
    auto* cb = static_cast<Callbacks*>(ud);
    // libzip reports a fraction from 0 to 1; 0.437 becomes 43 percent.
    if (cb->owner->OnMajorCallback)
        cb->owner->OnMajorCallback(cb->item, int(progress * 100), cb->cancel);
}

// A result other than 0 makes zip_close stop and fail.
int cancelCallback(zip_t*, void* ud) { return static_cast<Callbacks*>(ud)->cancel ? 1 : 0; }

bool isAbsoluteOrDrive(const QString& name)
{
    // The second test catches drive names such as "C:x". It also refuses any name with a colon in
    // second place.
    return name.startsWith(u'/') || (name.length() >= 2 && name[1] == u':');
}

} // namespace

// ---------------------------------------------------------------- TZipFile

bool TZipFile::Execute(int command)
{
    ErrorText.clear();
    ExecuteResult = 0;
    // Command 0 does nothing and returns false; ErrorText stays empty and ExecuteResult 0, which
    // tells it apart from a failure.
    if (command == 0)
        return false;
    if (command != ZIP_COMMAND_ADD) {
        ExecuteResult = ZIP_ER_INVAL;
        ErrorText = QStringLiteral("Unbekannter Befehl %1").arg(command);
        return false;
    }
    int errorCode = 0;
    // Without ZIP_TRUNCATE an existing archive is opened and added to. Its members stay unless a
    // file of this run has the same name.
    zip_t* za = zip_open(QFile::encodeName(lpszZipFile).constData(), ZIP_CREATE, &errorCode);
    if (!za) {
        ExecuteResult = errorCode;
        ErrorText = ZipMessage(600, QStringLiteral("Error opening zip file.")) + QStringLiteral("\r\n") + lpszZipFile
                    + QStringLiteral("\r\n") + openErrorText(errorCode);
        return false;
    }
    Callbacks cb{this, lpszZipFile};
    zip_register_progress_callback_with_state(za, 0.001, progressCallback, nullptr, &cb);
    zip_register_cancel_callback_with_state(za, cancelCallback, nullptr, &cb);
    // Reads the error before zip_discard, because it belongs to za. Discarding drops the queued
    // changes, so an archive already on disk stays as it was. It also serves a failed zip_close,
    // which leaves za open.
    auto fail = [&](const QString& what) {
        ExecuteResult = zip_error_code_zip(zip_get_error(za));
        ErrorText = ZipMessage(271, QStringLiteral("Error creating zip file!")) + QStringLiteral("\r\n") + what
                    + QStringLiteral("\r\n") + zipErrorText(zip_get_error(za));
        zip_discard(za);
        return false;
    };
    // Two files stored under one name would silently replace each other.
    QSet<QString> stored;
    for (const QString& file : ItemList) {
        const QFileInfo fi(file);
        if (!fi.isFile())
            return fail(ZipMessage(274, QStringLiteral("File not found or no access.")) + QStringLiteral(" ") + file);
        QString name = fi.absoluteFilePath();
        // The callback gets the full path and may replace name, which already holds that path as
        // its default. It runs before the folder names are cut off, so with NoDirectoryNamesFlag
        // just the last part of its result counts.
        if (OnRenameCallback)
            OnRenameCallback(fi.absoluteFilePath(), name);
        if (Options & NoDirectoryNamesFlag)
            name = QFileInfo(name).fileName();
        // Names in a zip are relative: "/data/a.txt" becomes "data/a.txt". TUnzipFile refuses
        // names with a leading slash.
        while (name.startsWith(u'/'))
            name.remove(0, 1);
        // Compares the final names, so x/a.txt and y/a.txt clash once folder names are cut off.
        // Members already in the archive are not in this set and are overwritten. libzip has no
        // error to report here, so the fields are filled by hand.
        if (stored.contains(name)) {
            ExecuteResult = ZIP_ER_EXISTS;
            ErrorText = ZipMessage(271, QStringLiteral("Error creating zip file!")) + QStringLiteral("\r\n")
                        + QStringLiteral("Der Name %1 kommt zweimal vor (%2).").arg(name, file);
            zip_discard(za);
            return false;
        }
        stored.insert(name);
        // This only notes the file, from offset 0 to its end (-1). The content is read in
        // zip_close, so the file must stay in place until then.
        zip_source_t* src = zip_source_file(za, QFile::encodeName(fi.absoluteFilePath()).constData(), 0, -1);
        if (!src)
            return fail(file);
        const zip_int64_t idx = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // After a failed zip_file_add the source still belongs to this code; after a
            // successful one it belongs to za.
            zip_source_free(src);
            return fail(file);
        }
        // Levels outside 1 to 9 are clamped: 0 becomes 1 and 12 becomes 9.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(qBound(1, CompFactor, 9)));
        if ((ZipFormats & EncryptFlag) && !lpszEncryptCode.isEmpty()
            && zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, lpszEncryptCode.toUtf8().constData()) < 0)
            return fail(file);
    }
    if ((Options & AddCommentFlag) && !lpszComment.isEmpty()) {
        const QByteArray comment = lpszComment.toUtf8();
        // The zip format stores the comment length in 16 bits, so a comment of 70000 bytes is cut
        // to 65535.
        if (zip_set_archive_comment(za, comment.constData(), zip_uint16_t(qMin<qsizetype>(comment.size(), 0xFFFF))) < 0)
            return fail(lpszZipFile);
    }
    // Reading, deflating, encrypting and writing happen in this call, which is also where the
    // progress and cancel callbacks run. On success it frees za.
    if (zip_close(za) < 0) {
        const QString what = cb.cancel ? ZipMessage(265, QStringLiteral("Operation cancelled.")) : lpszZipFile;
        return fail(what);
    }
    return true;
}

// ---------------------------------------------------------------- TUnzipFile

namespace {

// An entry that passed the checks. index finds it in the archive again, target is its cleaned
// absolute path, and mtime counts only if hasMtime is set.
struct PlannedEntry {
    zip_uint64_t index;
    QString target;
    bool isDir;
    time_t mtime;
    bool hasMtime;
};

} // namespace

// An archive of 1 MiB may unpack to 256 MiB, since a hundred times its size is less than that; one
// of 10 MiB may reach 1000 MiB.
qint64 TUnzipFile::GrenzeFuer(qint64 archivGroesse)
{
    // Backups and packages of real books pack some ten to one; an archive that unpacks to a
    // hundred times its size and more than 256 MiB is a bomb, not books.
    return std::max<qint64>(qint64(256) << 20, archivGroesse * 100);
}

// Answers the two comment commands directly and otherwise extracts in two passes. The first turns
// entries into a plan and stops at the first bad name, before any file content is written; the
// second extracts the plan. A failure in the second pass leaves files already extracted in place,
// except when the size limit is passed.
bool TUnzipFile::Execute(int command)
{
    ErrorText.clear();
    ExecuteResult = 0;
    if (command == 0)
        return false;
    int errorCode = 0;
    // ZIP_CHECKCONS adds stricter consistency checks, so an archive whose directory does not agree
    // with its contents fails here.
    zip_t* za = zip_open(QFile::encodeName(lpszZipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
    if (!za) {
        ExecuteResult = errorCode;
        ErrorText = UnzipMessage(10, QStringLiteral("Error opening zip file!")) + QStringLiteral("\r\n") + lpszZipFile
                    + QStringLiteral("\r\n") + openErrorText(errorCode);
        return false;
    }
    // Closes the archive on any way out of the function. It was opened for reading, so there is
    // nothing to save and zip_discard is enough.
    struct Closer {
        zip_t* za;
        ~Closer() { zip_discard(za); }
    } closer{za};

    if (command == UNZIP_COMMAND_COMMENT_LENGTH || command == UNZIP_COMMAND_COMMENT) {
        int len = 0;
        const char* comment = zip_get_archive_comment(za, &len, ZIP_FL_ENC_GUESS);
        if (command == UNZIP_COMMAND_COMMENT_LENGTH)
            ReturnCount = comment ? len : 0;
        else
            lpszReturnString = comment ? QString::fromUtf8(comment, len) : QString();
        return true;
    }
    if (command != UNZIP_COMMAND_EXTRACT) {
        ExecuteResult = ZIP_ER_INVAL;
        ErrorText = QStringLiteral("Unbekannter Befehl %1").arg(command);
        return false;
    }
    if (!lpszDecryptCode.isEmpty())
        zip_set_default_password(za, lpszDecryptCode.toUtf8().constData());

    const bool keepFolders = !(Options & UnzipNoDirectoryNamesFlag);
    const bool testOnly = (Options & TestFlag) != 0;
    // Made absolute and cleaned so that the prefix test on target below compares paths of the same
    // form; a relative folder or one with ".." in it would not match.
    const QString dest = QDir::cleanPath(QFileInfo(lpszDestination).absoluteFilePath());
    QString spec = lpszFileSpec;
    // As a plain wildcard "*.*" needs a dot and would skip a file called README, so it is read as
    // "everything".
    if (spec.isEmpty() || spec == QLatin1String("*.*"))
        spec = QStringLiteral("*");
    const QRegularExpression specRe(QRegularExpression::wildcardToRegularExpression(spec),
                                    QRegularExpression::CaseInsensitiveOption);

    // Every name is checked before the first byte is written.
    std::vector<PlannedEntry> plan;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // A negative IndexofItem selects the whole archive, any other value one entry.
        if (IndexofItem >= 0 && i != IndexofItem)
            continue;
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            ErrorText = UnzipMessage(11, QStringLiteral("Error reading zip file!")) + QStringLiteral("\r\n") + lpszZipFile;
            ExecuteResult = ZIP_ER_INCONS;
            return false;
        }
        QString name = QString::fromUtf8(st.name);
        // Must come before the split: "..\x.txt" would otherwise be a single part and pass the
        // test for "..".
        name.replace(u'\\', u'/');
        const bool isDir = name.endsWith(u'/');
        QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
        // Runs before the file spec is applied, so a bad name stops the run even if its entry
        // would not have been selected. parts is empty for a name such as "/".
        if (isAbsoluteOrDrive(name) || parts.contains(QStringLiteral("..")) || parts.isEmpty() || name.contains(QChar(0))) {
            ErrorText = QStringLiteral("Der Eintrag \"%1\" in %2 führt aus dem Zielordner hinaus; es wurde nichts entpackt.")
                            .arg(name, lpszZipFile);
            ExecuteResult = ZIP_ER_INVAL;
            return false;
        }
        if (isDir && !keepFolders)
            continue;
        if (!isDir && !specRe.match(parts.last()).hasMatch())
            continue;
        // Without folders just the last part is kept: "a/b/x.txt" becomes "x.txt" directly in
        // dest.
        const QString rel = keepFolders ? parts.join(u'/') : parts.last();
        const QString target = QDir::cleanPath(dest + u'/' + rel);
        // The slash belongs to the test: without it "/tmp/outside" would count as lying in
        // "/tmp/out".
        if (!target.startsWith(dest + u'/')) {
            ErrorText = QStringLiteral("Der Eintrag \"%1\" in %2 führt aus dem Zielordner hinaus; es wurde nichts entpackt.")
                            .arg(name, lpszZipFile);
            ExecuteResult = ZIP_ER_INVAL;
            return false;
        }
        if (!testOnly && ((!isDir && QFileInfo(target).isSymLink()) || !MakeDirInside(dest, QFileInfo(target).path(), false))) {
            ErrorText = QStringLiteral("Der Eintrag \"%1\" in %2 führt über einen symbolischen Link; es wurde nichts entpackt.")
                            .arg(name, lpszZipFile);
            ExecuteResult = ZIP_ER_INVAL;
            return false;
        }
        plan.push_back({zip_uint64_t(i), target, isDir, st.mtime, (st.valid & ZIP_STAT_MTIME) != 0});
    }

    Callbacks cb{this, QString()};
    int done = 0;
    // MaxBytes of 0 takes the limit from the archive's size, a positive value is the limit itself,
    // and a negative one switches the check off.
    const qint64 grenze = MaxBytes == 0 ? GrenzeFuer(QFileInfo(lpszZipFile).size()) : MaxBytes;
    // Counts the bytes really unpacked over the whole run, not per entry and not from the sizes
    // the archive states. A test run counts as well.
    qint64 entpackt = 0;
    QStringList geschrieben;
    const auto zuViel = [&](const QString& temp) {
        if (!temp.isEmpty())
            QFile::remove(temp);
        for (const QString& f : geschrieben)
            QFile::remove(f);
        ErrorText = QStringLiteral("Das Archiv %1 entpackt sich zu mehr als %2 Bytes und wird nicht entpackt.")
                        .arg(lpszZipFile)
                        .arg(grenze);
        ExecuteResult = ZIP_ER_INCONS;
        return false;
    };
    for (const PlannedEntry& e : plan) {
        cb.item = e.target;
        if (OnMajorCallback) {
            // done is the number of entries before this one: the third of eight reports 2 * 100 /
            // 8 = 25.
            OnMajorCallback(e.target, plan.empty() ? 100 : int(done * 100 / int(plan.size())), cb.cancel);
            if (cb.cancel) {
                ErrorText = UnzipMessage(55, QStringLiteral("The operation was cancelled."));
                ExecuteResult = ZIP_ER_CANCELLED;
                return false;
            }
        }
        ++done;
        const QString folder = e.isDir ? e.target : QFileInfo(e.target).absolutePath();
        // The links are checked again right before writing, since the folder may have changed
        // since the first pass. With NoDirectoryItemsFlag directory entries create nothing, but
        // the folders of files are still made.
        if (!testOnly && !(e.isDir && (Options & NoDirectoryItemsFlag))) {
            // A symbolic link already in the target must not lead anything elsewhere.
            if (!MakeDirInside(dest, folder, true)) {
                ErrorText = QStringLiteral("Der Ordner %1 führt aus dem Zielordner hinaus.").arg(folder);
                ExecuteResult = ZIP_ER_INVAL;
                return false;
            }
            if (!e.isDir && QFileInfo(e.target).isSymLink()) {
                ErrorText = QStringLiteral("Die Datei %1 ist ein symbolischer Link und wurde nicht überschrieben.").arg(e.target);
                ExecuteResult = ZIP_ER_INVAL;
                return false;
            }
        }
        if (e.isDir)
            continue;
        // Without OverWriteFlag an existing file is kept and the entry skipped without an error.
        if (!testOnly && QFileInfo::exists(e.target) && !(Options & OverWriteFlag))
            continue;
        zip_file_t* zf = zip_fopen_index(za, e.index, 0);
        if (!zf) {
            ErrorText = UnzipMessage(11, QStringLiteral("Error reading zip file!")) + QStringLiteral("\r\n") + e.target
                        + QStringLiteral("\r\n") + zipErrorText(zip_get_error(za));
            ExecuteResult = zip_error_code_zip(zip_get_error(za));
            return false;
        }
        QString temp;
        QFile out;
        if (!testOnly) {
            try {
                // The temporary file lies in the target's own folder because rename works only
                // within one file system. Until that rename the target keeps its old content.
                temp = BuildTempFileInDir(folder, QStringLiteral("Unz"));
            } catch (const Exception& ex) {
                zip_fclose(zf);
                ErrorText = UnzipMessage(43, QStringLiteral("Error creating a file!")) + QStringLiteral("\r\n") + ex.Message();
                ExecuteResult = ZIP_ER_OPEN;
                return false;
            }
            out.setFileName(temp);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
        QByteArray buffer(65536, Qt::Uninitialized);
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            entpackt += n;
            // Tested before the block is written, so the block that passes the limit does not
            // reach the disk.
            if (grenze > 0 && entpackt > grenze) {
                zip_fclose(zf);
                if (!testOnly)
                    out.close();
                return zuViel(temp);
            }
            if (!testOnly && out.write(buffer.constData(), n) != n) {
                ok = false;
                break;
            }
        }
        // The error belongs to zf, so text and code are taken before zip_fclose.
        const QString readError = zipErrorText(zip_file_get_error(zf));
        const int readCode = zip_error_code_zip(zip_file_get_error(zf));
        zip_fclose(zf);
        if (!testOnly)
            out.close();
        if (!ok) {
            if (!temp.isEmpty())
                QFile::remove(temp);
            ErrorText = (readCode == ZIP_ER_CRC ? UnzipMessage(54, QStringLiteral("Bad CRC!"))
                                                : UnzipMessage(103, QStringLiteral("Problem reading zip file")))
                        + QStringLiteral("\r\n") + e.target + QStringLiteral("\r\n") + readError;
            // ExecuteResult must not stay 0 on a failure, even if libzip has no code to give.
            ExecuteResult = readCode ? readCode : ZIP_ER_READ;
            return false;
        }
        if (testOnly)
            continue;
        // Set after the file was closed, as later writes would change the time again, and before
        // the rename, so the target appears with its final time. Access and modification time both
        // get whole seconds.
        if (e.hasMtime) {
            const struct timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(temp).constData(), times, 0);
        }
        // Has to be asked before the rename, after which the target exists in either case.
        const bool neu = !QFileInfo::exists(e.target);
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(e.target).constData()) != 0) {
            QFile::remove(temp);
            ErrorText = UnzipMessage(43, QStringLiteral("Error creating a file!")) + QStringLiteral("\r\n") + e.target;
            ExecuteResult = ZIP_ER_WRITE;
            return false;
        }
        // Only what this run brought in goes again when the archive turns out too big.
        if (neu)
            geschrieben << e.target;
    }
    return true;
}

// ---------------------------------------------------------------- implementation classes

namespace {

// Runs a component call under the wait indicator; an abort of the user cancels the library.
template <class Component>
void runWithWait(Component& c, int command, const QString& title)
{
    TWaitScope wait;
    WaitIndicator().EnableAbort();
    WaitIndicator().Init(1, 10000, title);
    // An exception must not travel through libzip's C code, so report catches it, asks for a
    // cancel and keeps it until Execute has returned.
    std::exception_ptr aborted;
    auto report = [&](const QString& item, int percent, bool& cancel) {
        try {
            // Scales percent to the indicator's range of 10000: 43 becomes 4300.
            WaitIndicator().Info(int64_t(percent) * 100, item);
        } catch (...) {
            aborted = std::current_exception();
            cancel = true;
        }
    };
    c.OnMajorCallback = report;
    const bool ok = c.Execute(command);
    // Comes before the test of ok, so the caller gets the original exception, not an EZipError
    // about a cancelled run. It is also raised if Execute finished in spite of the cancel.
    if (aborted)
        std::rethrow_exception(aborted);
    if (!ok)
        throw EZipError(c.ErrorText);
}

} // namespace

TZipDyna::TZipDyna()
{
    fZipFile.lpszTempPath = GetTempDir();
    // Names are stored relative to the root folder.
    fZipFile.OnRenameCallback = [this](const QString& orig, QString& name) {
        if (!FRootDir.isEmpty() && orig.startsWith(FRootDir, Qt::CaseInsensitive))
            name = orig.mid(FRootDir.length());
    };
}

void TZipDyna::ZipFiles(const QString& file, const QStringList& list, bool wipe, bool fullPath)
{
    Assert(!file.trimmed().isEmpty());
    // An empty list creates no archive and is no error.
    if (list.isEmpty())
        return;
    fZipFile.ItemList = list;
    fZipFile.wMultiVolControl = 0;
    // Reset for each call, so a password from an earlier call has no effect once FZipPassword is
    // empty.
    fZipFile.ZipFormats = 0;
    if (!FZipPassword.isEmpty()) {
        fZipFile.lpszEncryptCode = FZipPassword;
        fZipFile.ZipFormats |= EncryptFlag;
    }
    fZipFile.CompFactor = 5;
    // Without fullPath folder names are dropped, and two files of the same name in different
    // folders then make the call fail.
    fZipFile.Options = fullPath ? (IncludeVolumeFlag | IncludeSysHiddenFlag | LargeZIPFilesFlag)
                                : (NoDirectoryNamesFlag | NoDirectoryEntriesFlag | IncludeSysHiddenFlag | LargeZIPFilesFlag);
    fZipFile.wZipSubOptions = ZSO_RELATIVEPATH | ZSO_MINORCANCEL | ZSO_RENAME_EARLY;
    fZipFile.lpszZipFile = file;
    runWithWait(fZipFile, ZIP_COMMAND_ADD, QStringLiteral("Komprimiere nach ") + file);
}

void TZipDyna::QuickZipFiles(const QString& file, const QString& rootDir, const QStringList& list, bool wipe, bool fullPath)
{
    TZipDyna zip;
    const QString root = QFileInfo(rootDir).absoluteFilePath();
    // The closing slash keeps the prefix test exact: a root of "/data/book" would also match
    // "/data/books/a.txt" and store it as "s/a.txt".
    zip.SetRootDir(root.endsWith(u'/') ? root : root + u'/');
    zip.ZipFiles(file, list, wipe, fullPath);
}

void TZipDyna::QuickZipFiles(const QString& file, const QString& rootDir, bool wipe, bool fullPath)
{
    QStringList list;
    // Collects files from the subfolders too, hidden ones included. Folders themselves are not
    // listed, so empty ones are missing from the archive, and a tree without files creates none.
    QDirIterator it(rootDir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        list.append(QFileInfo(it.next()).absoluteFilePath());
    QuickZipFiles(file, QFileInfo(rootDir).absoluteFilePath(), list, wipe, fullPath);
}

void TZipDyna::QuickUnzipFile(const QString& file, const QString& targetDir, bool fullPath)
{
    TUnZip().UnzipFile(file, targetDir, fullPath);
}

TUnZip::TUnZip() = default;

void TUnZip::UnzipFile(const QString& file, const QString& targetDir, bool fullPath)
{
    Assert(!file.trimmed().isEmpty() && !targetDir.trimmed().isEmpty());
    // Existing files are replaced, and folders are made only where a file needs them, so empty
    // folders of the archive do not appear.
    fUnZipFile.Options = OverWriteFlag | UnzipRecurseFlag | NoDirectoryItemsFlag;
    if (!fullPath)
        fUnZipFile.Options |= UnzipNoDirectoryNamesFlag;
    fUnZipFile.lpszFileSpec = QStringLiteral("*.*");
    fUnZipFile.lpszDestination = targetDir;
    fUnZipFile.lpszZipFile = file;
    runWithWait(fUnZipFile, UNZIP_COMMAND_EXTRACT, QStringLiteral("Entpacke nach ") + file);
}
