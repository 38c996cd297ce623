/*
 * Copies a table row by row into a newly created file of the same structure, either as a clone or
 * to rebuild a damaged one. copyFile points the file-wide table infos at the source and target
 * dictionaries, so that the two record classes open different files, creates the target from the
 * source's Stat data and lets Copy move the rows. Because those infos are shared, two copies must
 * not overlap. A clone makes one pass; a repair tries further reading orders until the row count
 * is reached, then renames the result over the source.
 */
#include "base/records/SSMkAccRepair.h"
#include "base/values/SysFormat.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QLocale>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
TDictionary* g_sourceDict = nullptr;
TDictionary* g_targetDict = nullptr;
// The infos hold the address of the dictionary pointer, so copyFile can set the pointer later, for
// each copy.
TTableInfo g_sourceInfo {QString(), {}, &g_sourceDict};
TTableInfo g_targetInfo {QString(), {}, &g_targetDict};

QString grouped(int64_t n) { return FloatToStrNumber(TDecimalNumber::FromInt(n), 0); }

struct Copy {
    TRepairRecord1* src;
    TRepairRecord2* dst;
    int32_t recLen;
    bool varLen;
    int64_t count;
    int64_t limit;
    int64_t read = 0;
    int64_t copied = 0;
    QString sourceName;

    void progress() const
    {
        WaitIndicator().Info(-1, QStringLiteral("Reorganisiere %1 (%2/%3/%4)")
                                     .arg(QLatin1Char('\'') + sourceName + QLatin1Char('\''), grouped(read),
                                          grouped(copied), grouped(count)));
    }

    // Needed before the next row is read: recLen() still holds the length of the previous row, and
    // the next one may be longer.
    void resetLen() { src->SetRecLen(varLen ? 32767 : recLen); }

    // One pass: physical order (key < 0) or key order, forward or backward.
    void pass(int key, bool backward)
    {
        TMkPB* s = src->GetPB();
        TMkPB* d = dst->GetPB();
        resetLen();
        BeginTransaction();
        if (key < 0) {
            s->Get(backward ? 34 : 33);
        } else {
            s->SetKeyNo(int8_t(key));
            s->Get(backward ? 13 : 12);
        }
        int64_t steps = 0;
        // The limit, twice the row count, ends the pass even if a damaged source leads round in
        // circles. An empty source has limit 0 and copies nothing.
        while (s->status() == 0 && steps < limit) {
            dst->SetRecLen(src->recLen());
            std::memcpy(dst->GetDataPtr(), src->GetDataPtr(), size_t(src->recLen()));
            d->Insert();
            // Refused inserts are tolerated and show up here as a status; they count as read but
            // not as copied.
            if (d->status() == 0)
                ++copied;
            ++read;
            // Bounds a transaction to 1000 rows read, so pending changes do not pile up over the
            // whole table.
            if (read % 1000 == 0) {
                progress();
                EndTransaction();
                BeginTransaction();
            }
            const int32_t fullLen = src->recLen();
            resetLen();
            if (key < 0)
                s->Get(backward ? 35 : 24);
            else
                s->Get(backward ? 7 : 6);
            ++steps;
            const int16_t st = s->status();
            // Status 9 is left to the loop condition, which ends the pass.
            if (st == 0 || st == 9)
                continue;
            if (st == 54 && !varLen && fullLen == recLen) {
                s->fStatus = 0;
                continue;
            }
            if (key < 0)
                break;
            // Skip the row that failed: on from the key as it stands.
            s->Get(backward ? 10 : 8);
        }
        progress();
        EndTransaction();
    }
};

QString folderOf(const QString& file)
{
    const qsizetype slash = file.lastIndexOf(u'/');
    return slash < 0 ? QString() : file.left(slash + 1);
}

QString nameOf(const QString& file) { return file.mid(file.lastIndexOf(u'/') + 1); }

bool copyFile(const QString& source, const QString& target, bool copyData, bool repair)
{
    const QString srcFolder = folderOf(source);
    const QString srcName = nameOf(source);
    // A target without a folder goes beside the source: "data/a.dat" and "b.dat" give
    // "data/b.dat".
    const QString tgtFolder = folderOf(target).isEmpty() ? srcFolder : folderOf(target);
    const QString tgtName = nameOf(target);
    const QString tgtFile = tgtFolder + tgtName;

    std::unique_ptr<TDictionary> reorg(TDictionary::CreateEmpty(QStringLiteral("REORG"), srcFolder, repair ? -4 : 0));
    std::unique_ptr<TDictionary> temp;
    if (tgtFolder != srcFolder)
        temp.reset(TDictionary::CreateEmpty(QStringLiteral("TEMP"), tgtFolder, -4));

    QString ownerName;
    int8_t access = 0;
    {
        TDDDOwner owner;
        owner.SetDictionary(reorg.get());
        owner.SetKeyLocation(srcName);
        owner.GetPB()->Get(5);
        ownerName = owner.GetName();
        access = owner.d.Access;
        owner.ForceClose();
    }
    for (TTableInfo* ti : {&g_sourceInfo, &g_targetInfo}) {
        std::memset(ti->ownerName, 0, sizeof ti->ownerName);
        for (int i = 0; i < qMin<int>(int(ownerName.size()), 8); ++i)
            ti->ownerName[i] = ownerName[i].unicode();
    }
    g_sourceInfo.name = srcName;
    g_sourceDict = reorg.get();
    g_targetInfo.name = tgtName;
    g_targetDict = temp ? temp.get() : reorg.get();
    // On an early return or an exception this runs before the dictionaries are destroyed, so the
    // infos do not keep pointers to them.
    struct Reset {
        ~Reset()
        {
            g_sourceDict = g_targetDict = nullptr;
            g_sourceInfo.name.clear();
            g_targetInfo.name.clear();
        }
    } reset;

    bool ok = false;
    {
        auto src = std::make_unique<TRepairRecord1>();
        TFileSpec spec {};
        src->GetPB()->Stat(spec);
        // Saved first, because spec is reused to create the target and its counters are set to
        // zero.
        const int64_t count = spec.Records;
        const bool varLen = spec.FileFlags & 1;
        spec.Records = 0;
        spec.DupPtrs = 0;
        spec.Reserved = 0;
        // 1000 rows of 100 bytes on pages of 4096 give 40 rows per page and 25 pages. Both guards
        // prevent a division by zero, for a length of 0 and for one greater than the page.
        const int perPage = qMax(1, spec.RecordLen ? spec.PageSize / spec.RecordLen : 1);
        spec.FreePages = uint16_t(qMin<int64_t>(count / perPage, 65535));
        // Indices counts whole indexes, while KeyBuff has one entry per segment, and an entry with
        // bit 0x10 does not yet end its index. One index of 3 segments and one of a single segment
        // make 4 entries to clear.
        for (int i = 0, ended = 0; i < 119 && ended < spec.Indices; ++i) {
            std::memset(spec.KeyBuff[i].Reserved, 0, sizeof spec.KeyBuff[i].Reserved);
            if (!(spec.KeyBuff[i].KeyFlags & 0x10))
                ++ended;
        }
        if (CreateFile(tgtFile, spec, 0) != 0)
            return false;
        auto dst = std::make_unique<TRepairRecord2>();
        if (!ownerName.isEmpty() && ownerName[0] != QChar(0))
            dst->GetPB()->SetOwner(ownerName, access);
        ok = true;
        if (copyData) {
            // With the statuses tolerated on both blocks, pass can react to a bad row itself
            // instead of being ended by an exception.
            src->GetPB()->InclStatusFilterAll();
            dst->GetPB()->InclStatusFilterAll();
            Copy c {src.get(), dst.get(), spec.RecordLen, varLen, count, 2 * count, 0, 0, srcName};
            if (repair) {
                // A physical pass stops where reading fails; coming from the other end or along a
                // key may reach rows behind that spot. Further passes are skipped once copied has
                // reached count.
                c.pass(-1, false);
                if (c.copied < count)
                    c.pass(-1, true);
                for (int k = 0; k < spec.Indices && c.copied < count; ++k) {
                    c.pass(k, false);
                    if (c.copied < count)
                        c.pass(k, true);
                }
            } else {
                c.pass(-1, false);
            }
            ok = c.copied == count;
        }
    }
    // The records ended with the block above, so the dictionaries can be released, and this
    // happens before the file is replaced.
    temp.reset();
    reorg.reset();

    // An incomplete repair leaves the source as it was and returns false. rename does not work
    // across file systems, so the target has to lie on the same one as the source.
    if (repair && ok) {
        // one rename replaces the table: at every moment either the old or the rebuilt file is there
        if (::rename(QFile::encodeName(tgtFile).constData(), QFile::encodeName(source).constData()) != 0)
            throw EOSError(QStringLiteral("Datei %1 kann nicht umbenannt werden").arg(tgtFile));
    }
    return ok;
}
} // namespace

QK_DEFINE_CLASS(TBaseRepairRecord, "SSMkAcc")
QK_DEFINE_CLASS_EX(TRepairRecord1, "SSMkAcc", [](auto& m) { m.SetTableInfo(&g_sourceInfo); })
QK_DEFINE_CLASS_EX(TRepairRecord2, "SSMkAcc", [](auto& m) { m.SetTableInfo(&g_targetInfo); })

QString TBaseRepairRecord::GetFileName()
{
    // Without a dictionary the table name alone serves as the path.
    TDictionary* d = GetDictionary();
    return (d ? d->fLocation : QString()) + GetTableInfo()->name;
}

int TBaseRepairRecord::OpenTable(PPosBlkInfo& slot) { return DDOpenTable(this, slot); }

PTableInfo TRepairRecord1::GetTableInfo() { return &g_sourceInfo; }
PTableInfo TRepairRecord2::GetTableInfo() { return &g_targetInfo; }

bool CloneFile(const QString& source, const QString& target, bool copyData)
{
    // Without copyData the result is an empty table of the same structure, and true means that it
    // was created. With it, true means that the number of rows copied equals the source's count.
    return copyFile(source, target, copyData, false);
}

bool RepairFile(const QString& source, const QString& target) { return copyFile(source, target, true, true); }
