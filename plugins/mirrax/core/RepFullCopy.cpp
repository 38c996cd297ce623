/*
 * Packs whole databases into one byte stream and unpacks such a stream into the Backup folders of
 * the local databases. Write emits counts, strings and size-prefixed file contents, and Apply
 * reads the same fields in the same order, so the two must change together. Apply works in two
 * passes: the first checks names and stores the files, the second enters them in each folder's
 * state. An error in the first pass therefore leaves the states unwritten, although Backup folders
 * may already have been emptied and refilled.
 */
#include "plugins/mirrax/core/RepFullCopy.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>

#include <memory>

namespace {

// File contents pass through memory in pieces of at most this many bytes (1 MiB), so the size of a
// table does not decide how much memory a copy takes.
constexpr qint64 Block = 1048576;

const QString BackupDir = QStringLiteral("Backup/");

void WriteString(const RepFullCopy::TSink& store, const QString& text)
{
    // The string is encoded in memory first, because the sink takes a pointer and a length while
    // the encoder wants a device.
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    WriteStringToStreamLen(text, b);
    store(bytes.constData(), bytes.size());
}

void WriteInt(const RepFullCopy::TSink& store, int32_t value)
{
    char v[4];
    qToLittleEndian<qint32>(value, v);
    store(v, 4);
}

// The size goes out as eight little-endian bytes ahead of the contents, which tells ReadFile where
// the next field starts. A read that ends early leaves that promise unmet, so the check after the
// loop raises.
void WriteFile(const RepFullCopy::TSink& store, const QString& path, const QString& shown)
{
    // A log beside the file holds committed changes the file alone lacks.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        throw Exception(QStringLiteral("Die Datei %1 ist nicht vollständig geschlossen: die Erstkopie der Replikation "
                                       "wird nicht geschrieben.")
                            .arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(path, f.errorString()));
    const qint64 size = f.size();
    char head[8];
    qToLittleEndian<qint64>(size, head);
    store(head, 8);
    QByteArray block;
    qint64 done = 0;
    while (done < size) {
        block = f.read(qMin(Block, size - done));
        if (block.isEmpty())
            break;
        store(block.constData(), block.size());
        done += block.size();
        // For a file of 3 MiB the three blocks show 33, 66 and 100 percent.
        WaitInfo(0, QStringLiteral("%1 (%2%)").arg(shown).arg(int(done * 100 / qMax<qint64>(size, 1))));
    }
    if (done != size)
        throw EReadError(QStringLiteral("Datei %1 wurde während der Erstkopie verändert.").arg(path));
}

[[noreturn]] void Damaged(const QString& txName)
{
    throw Exception(QStringLiteral("%1: Die Erstkopie der Replikation ist beschädigt.").arg(txName));
}

// Counts drive the loops of Apply, so a negative or oversized one is treated as damage before
// anything is looped over or created.
int32_t ReadCount(QIODevice& body, const QString& txName)
{
    const int32_t n = ReadLongintFromStream(body);
    if (n < 0 || n > 65535)
        Damaged(txName);
    return n;
}

// Copies size bytes of the body into a new file.
void ReadFile(QIODevice& body, const QString& txName, const QString& path, const QString& shown)
{
    const int64_t size = ReadInt64FromStream(body);
    if (size < 0)
        Damaged(txName);
    // A size of 0 skips the loop and leaves an empty file; an existing file of that name is
    // truncated.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(path, f.errorString()));
    int64_t done = 0;
    while (done < size) {
        const QByteArray block = body.read(qMin<int64_t>(Block, size - done));
        // The body ended before the promised size was reached.
        if (block.isEmpty())
            Damaged(txName);
        if (f.write(block) != block.size())
            throw EWriteError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(path, f.errorString()));
        done += block.size();
        WaitInfo(0, QStringLiteral("%1 (%2%)").arg(shown).arg(int(done * 100 / qMax<int64_t>(size, 1))));
    }
    // Buffered bytes can still fail to reach the disk here, and the close that follows reports
    // nothing to this code.
    if (!f.flush())
        throw EWriteError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(path, f.errorString()));
    f.close();
}

// An engine file begins with the header of its storage.
bool IsEngineFile(const QString& path)
{
    // The text has 15 characters and the sixteenth byte is the zero, which the explicit length
    // keeps in the comparison. An empty or shorter file yields fewer bytes and so compares
    // unequal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

namespace RepFullCopy {

void Write(const TSink& store, const std::vector<TFullCopyDict>& dicts)
{
    WriteInt(store, int32_t(dicts.size()));
    for (const TFullCopyDict& d : dicts) {
        // The number of tables precedes their entries in the stream, so missing files are sorted
        // out before anything of this database is written. The pointers refer into dicts, which
        // stays unchanged meanwhile.
        std::vector<const TFullCopyDict::Table*> tables;
        for (const TFullCopyDict::Table& t : d.tables)
            if (QFileInfo(d.folder + t.file).isFile())
                tables.push_back(&t);
        WaitInit(0, int32_t(tables.size()), QStringLiteral("Initiere Replikation:"));
        WriteString(store, d.name);
        WriteInt(store, int32_t(tables.size()));
        int32_t i = 0;
        for (const TFullCopyDict::Table* t : tables) {
            WriteString(store, t->name);
            WaitInfo(i++, t->name);
            QStringList segments;
            AddFileSegments(d.folder, t->file, segments);
            WriteFile(store, d.folder + t->file, t->name);
            // The segments follow their table's main file as a count and then name and contents
            // each; a table without segments writes 0.
            WriteInt(store, int32_t(segments.size()));
            for (int s = 0; s < segments.size(); ++s) {
                WriteString(store, segments[s]);
                WriteFile(store, d.folder + segments[s], QStringLiteral("%1[%2]").arg(t->name).arg(s + 1));
            }
        }
    }
}

void Apply(QIODevice& body, const QString& txName, const TLocalDict& localDict)
{
    struct Received {
        TDictionary* dict;
        QStringList files;
    };
    // Files are listed per database here while the body is read, and the states are touched after
    // the last one has passed its checks.
    std::vector<Received> received;
    const int32_t n = ReadCount(body, txName);
    for (int32_t i = 0; i < n; ++i) {
        const QString name = ReadStringFromStreamLen(body);
        TDictionary* dict = localDict(name);
        if (!dict)
            throw Exception(QStringLiteral("Unbekannte Datenbank %1.").arg(name));
        const QString folder = dict->fLocation;
        {
            // The Backup folder may hold what an interrupted change of the database still needs.
            TDBState state(folder);
            state.Read();
            if (!state.complete())
                throw Exception(QStringLiteral("Die Datenbank in %1 hat eine unvollständige Änderung: die Erstkopie der "
                                               "Replikation wird nicht übernommen.")
                                    .arg(folder));
        }
        // The folder is emptied first, so what lies in it afterwards comes from this copy.
        QDir backup(folder + BackupDir);
        if (backup.exists() && !backup.removeRecursively())
            throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht geleert werden.").arg(backup.path()));
        if (!QDir().mkpath(backup.path()))
            throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(backup.path()));
        Received r {dict, {}};
        const int32_t tables = ReadCount(body, txName);
        for (int32_t t = 0; t < tables; ++t) {
            const QString tableName = ReadStringFromStreamLen(body);
            // Files land only under the names of the local database's own tables.
            TTable* table = dict->GetTableByName(tableName);
            // A table is refused when it is unknown, belongs to the catalogue, is a clone or has
            // no file of its own. A location with a path separator is refused too, as it would
            // lead out of the Backup folder.
            if (!table || table->GetDictionary() || table->IsCloned() || table->fLocation.isEmpty()
                || table->fLocation.contains(u'/') || table->fLocation.contains(u'\\'))
                throw Exception(QStringLiteral("%1: Die Erstkopie enthält die Tabelle %2, die die Datenbank %3 nicht hat.")
                                    .arg(txName, tableName, dict->fName));
            // The body carries table names but no main file names; the file name comes from the
            // local table.
            const QString file = table->fLocation;
            const QString shown = txName + QStringLiteral(": ") + tableName;
            WaitInfo(0, shown);
            ReadFile(body, txName, backup.filePath(file), shown);
            if (!IsEngineFile(backup.filePath(file)))
                throw Exception(QStringLiteral("%1: Die Datei der Tabelle %2 in der Erstkopie ist keine Datenbankdatei.")
                                    .arg(txName, tableName));
            r.files << file;
            // With a main file Konto.dat this accepts Konto.^01 but not Konto.^001 or a name
            // containing a separator. The base name is escaped, so its own dots match only dots.
            const QRegularExpression segment(QStringLiteral("^") + QRegularExpression::escape(QFileInfo(file).completeBaseName())
                                                 + QStringLiteral("\\.\\^[^/\\\\]{2}$"),
                                             QRegularExpression::CaseInsensitiveOption);
            const int32_t segments = ReadCount(body, txName);
            for (int32_t s = 0; s < segments; ++s) {
                const QString segName = ReadStringFromStreamLen(body);
                if (!segment.match(segName).hasMatch())
                    throw Exception(QStringLiteral("%1: Die Erstkopie enthält die Datei %2, die nicht zur Tabelle %3 gehört.")
                                        .arg(txName, segName, tableName));
                WaitInfo(0, txName + QStringLiteral(": ") + segName);
                ReadFile(body, txName, backup.filePath(segName), txName + QStringLiteral(": ") + segName);
                r.files << segName;
            }
        }
        received.push_back(std::move(r));
    }
    // A byte left over after the last database means that the counts and the contents disagree.
    char probe;
    if (body.peek(&probe, 1) == 1)
        Damaged(txName);
    // Everything is in place: the states take the files over, each database whole at its next
    // opening. Tables the copy left out keep their own files.
    for (const Received& r : received) {
        WaitInfo(0, txName + QStringLiteral(": ") + r.dict->fName);
        TDBState state(r.dict->fLocation);
        state.Read();
        state.Lock();
        // Each file is entered twice: as waiting in Backup and as to be deleted, the latter for
        // the old file it replaces.
        for (const QString& f : r.files) {
            state.AddInBackup(f);
            state.AddToDelete(f);
        }
        // This name is marked for deletion without an entry for Backup, unlike the files above.
        state.AddToDelete(QStringLiteral("Schema.ddd"));
        // Written once per database after its whole list is complete, so no partial list is
        // stored.
        state.Write();
    }
}

} // namespace RepFullCopy
