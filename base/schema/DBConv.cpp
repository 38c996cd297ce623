/*
 * Transfers the tables of an old dictionary into the files of a new one, and moves sets of files
 * between directories. TConversion works in four stages: the first pass converts tables or notes
 * identical ones, then the noted files are taken over, leftover old tables are offered to the
 * proxy, and a second pass revisits the tables that asked for it. The stages communicate through
 * lists filled by the first pass. The generic old and new records get their table from file-wide
 * variables, which must be bound before a record is created, so two conversions cannot run at
 * once. An optional TDBState records the progress so that an interrupted run can be resumed.
 */
#include "base/schema/DBConv.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

TDictionary* g_oldDict = nullptr;
TDictionary* g_newDict = nullptr;
// The infos point to the dictionary pointers, not to the dictionaries, so setting g_oldDict and
// g_newDict in Run is enough to reach them.
TTableInfo g_oldInfo {QString(), {}, &g_oldDict};
TTableInfo g_newInfo {QString(), {}, &g_newDict};

// Message dialog constants of the form framework (kept by number, the framework lies above).
constexpr int DlgWarning = 0;
constexpr uint32_t BtnAbort = 1u << 4, BtnIgnore = 1u << 6, BtnAll = 1u << 7;
constexpr int ResAbort = 3, ResAll = 12;

} // namespace

QK_DEFINE_CLASS_EX(TOldRecord, "DBConv", [](auto& m) { m.SetTableInfo(&g_oldInfo); })
QK_DEFINE_CLASS_EX(TNewRecord, "DBConv", [](auto& m) { m.SetTableInfo(&g_newInfo); })

PTableInfo TOldRecord::GetTableInfo() { return &g_oldInfo; }
PTableInfo TNewRecord::GetTableInfo() { return &g_newInfo; }

namespace {

void FillInfo(TTableInfo& ti, const QString& name, const QString& owner)
{
    ti.name = name;
    // The whole array is cleared first because IdenticalTables compares it with memcmp, where
    // leftovers behind a shorter name would count as a difference. Names are cut after 8
    // characters.
    std::fill(std::begin(ti.ownerName), std::end(ti.ownerName), u'\0');
    for (int i = 0; i < owner.size() && i < 8; ++i)
        ti.ownerName[i] = owner.at(i).unicode();
    // Drops what was attached for the table bound before.
    ti.info = nullptr;
}

// A null table gives a null owner, and OwnerName turns that into an empty string, so BindSides can
// pass a missing side through.
const TDDDOwner* OwnerOf(THelperDictionary* d, TTable* t) { return t ? d->GetOwnerById(t->fId) : nullptr; }

QString OwnerName(const TDDDOwner* o) { return o ? o->GetName() : QString(); }

[[noreturn]] void RaiseFileOp(int code, const QString& from, const QString& to)
{
    throw EInOutError(ErrorStr(code) + u' ' + from + u' ' + to);
}

void RenameFile(const QString& from, const QString& to)
{
    // errno is handed on at once, before another call can change it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        RaiseFileOp(errno, from, to);
}

void DeleteFileOrRaise(const QString& path)
{
    // A file that is already gone is no error, so the step can be repeated after an interruption.
    if (QFile::exists(path) && !QFile::remove(path))
        throw EInOutError(path + QStringLiteral(" konnte nicht gelöscht werden!"));
}

void WaitUnlocked(const QString& a, const QString& b = QString())
{
    // Callers with a list of files pass its first and last one, which stand for the whole batch.
    isFileLockedWait(a, 2000);
    if (!b.isEmpty())
        isFileLockedWait(b, 2000);
    QThread::msleep(10);
}

QString Quoted(const QString& s) { return u'\'' + s + u'\''; }

// The progress line of the table being read.
struct TProgress {
    QString table;
    int64_t counter = 0;
    int64_t total = 0;
    void Show() const
    {
        WaitIndicator().InfoLazy(
            QStringLiteral("Reorganisiere %1 (%2/%3)").arg(Quoted(table), FormatInt(counter), FormatInt(total)), -1);
    }
};

// Extension files of a taken-over table follow its main file to the new name.
struct TSegRestorer {
    QString fOldDir;
    QString fNewFile;
    void ProcessRestore(const QString& filename) const
    {
        // Takes folder and base name from the new file and the extension from the old one: with
        // fNewFile "n/ab.dat" the file "xy.e01" becomes "n/ab.e01". fOldDir is joined without a
        // separator and must end with one.
        const QFileInfo nf(fNewFile);
        const QString target = nf.path() + u'/' + nf.completeBaseName() + u'.' + QFileInfo(filename).suffix();
        RenameFile(fOldDir + filename, target);
    }
};

struct TOldNewPair {
    QString oldFile;
    QString newFile;
    QString table;
    QString oldName; // relative names, for the state file
    QString newName;
};

enum class TRecordErrorAnswer { Propagate, AbortTable, Ignore };

TRecordErrorAnswer AskRecordError(const std::exception& e, bool noQuestions)
{
    // Without questions the first record error ends the conversion, and no dialog appears.
    if (noQuestions)
        return TRecordErrorAnswer::Propagate;
    const auto* qe = dynamic_cast<const Exception*>(&e);
    const QString msg = (qe ? qe->Message() : QString::fromLocal8Bit(e.what()))
        + QStringLiteral("\r\nNote:\r\nAbort  - skips only this table\r\nIgnore - skips only this record\r\n"
                         "All    - skips the complete reload");
    const int answer = VtlMessageDlg(msg, DlgWarning, BtnAbort | BtnIgnore | BtnAll, 0);
    if (answer == ResAll)
        return TRecordErrorAnswer::Propagate;
    if (answer == ResAbort)
        return TRecordErrorAnswer::AbortTable;
    // Any answer other than All or Abort skips just the one record.
    return TRecordErrorAnswer::Ignore;
}

bool SameKeySpec(const TKeySpec& a, const TKeySpec& b)
{
    return a.KeyPos == b.KeyPos && a.KeyLen == b.KeyLen && a.KeyFlags == b.KeyFlags && a.KeyType == b.KeyType
        && a.NullValue == b.NullValue && a.KeyNo == b.KeyNo && a.ACSNo == b.ACSNo;
}

// Identical down to the engine's file layout: then the old file can simply become the new one.
bool IdenticalTables(THelperDictionary* oldDict, THelperDictionary* newDict, TRecord* oldRec, TRecord* newRec)
{
    // The dictionaries are compared first; the engine is asked for its file data only when they
    // agree.
    TTable* o = oldRec->GetTable();
    TTable* n = newRec->GetTable();
    if (!o || !n || o->fName != n->fName || o->fFlags != n->fFlags || o->GetFieldCount() != n->GetFieldCount()
        || o->GetIndexCount() != n->GetIndexCount())
        return false;
    const TDDDOwner* oo = OwnerOf(oldDict, o);
    const TDDDOwner* no = OwnerOf(newDict, n);
    // A missing owner counts as access 0.
    if ((oo ? oo->d.Access : 0) != (no ? no->d.Access : 0)
        || std::memcmp(oldRec->GetTableInfo()->ownerName, newRec->GetTableInfo()->ownerName, sizeof(TTableInfo::ownerName)) != 0)
        return false;
    for (int i = 0; i < o->GetFieldCount(); ++i) {
        TField* a = o->GetField(i);
        TField* b = n->GetField(i);
        if (a->fName != b->fName || a->fDataType != b->fDataType || a->fSize != b->fSize || a->fOffset != b->fOffset
            || a->fDec != b->fDec)
            return false;
    }
    for (int i = 0; i < o->GetIndexCount(); ++i) {
        TIndex* a = o->GetIndex(i);
        TIndex* b = n->GetIndex(i);
        if (a->GetSegmentCount() != b->GetSegmentCount() || a->fName != b->fName || a->fNo != b->fNo
            || a->GetUnique() != b->GetUnique() || a->GetModifiable() != b->GetModifiable())
            return false;
        for (int s = 0; s < a->GetSegmentCount(); ++s) {
            TSegment* x = a->GetSegment(s);
            TSegment* y = b->GetSegment(s);
            if (x->fPart != y->fPart || x->fField->fName != y->fField->fName || x->GetDescending() != y->GetDescending()
                || x->GetCaseIn() != y->GetCaseIn())
                return false;
        }
    }
    auto fa = std::make_unique<TFileSpec>();
    auto fb = std::make_unique<TFileSpec>();
    oldRec->GetPB()->Stat(*fa);
    newRec->GetPB()->Stat(*fb);
    if (fa->RecordLen != fb->RecordLen || fa->PageSize != fb->PageSize || fa->Indices != fb->Indices
        || fa->FileFlags != fb->FileFlags)
        return false;
    bool acs = false;
    // Declared outside the loop because its final value marks the last description in use, and
    // with it the place where the collating definitions begin.
    int i = 0;
    int key = 0;
    for (; i < 119; ++i) {
        const TKeySpec& a = fa->KeyBuff[i];
        if (!SameKeySpec(a, fb->KeyBuff[i]))
            return false;
        acs = acs || (a.KeyFlags & 0x20);
        // KeyBuff has one entry per segment, not per index, so the key count rises only at an
        // entry without the segment flag. With two indices, the first of two segments, entries 0
        // and 1 form key 1 and entry 2 forms key 2; the loop stops with i = 2 and the collating
        // definitions start at entry 3.
        const bool segmented = a.KeyFlags & 0x10;
        if (!segmented && ++key >= fa->Indices)
            break;
    }
    if (acs) {
        // the collating definitions follow the last description the engine delivered
        const auto* pa = reinterpret_cast<const uint8_t*>(i + 1 < 119 ? &fa->KeyBuff[i + 1] : static_cast<void*>(&fa->Extra));
        const auto* pb = reinterpret_cast<const uint8_t*>(i + 1 < 119 ? &fb->KeyBuff[i + 1] : static_cast<void*>(&fb->Extra));
        if (std::memcmp(pa, pb, sizeof(TACSSpec)) != 0)
            return false;
    }
    return true;
}

class TConversion {
public:
    TConversion(THelperDictionary* oldDict, THelperDictionary* newDict, QStringList& lost, bool force, bool noQuestions,
                TConvertProxy* proxy, TDBState* state)
        : fOld(oldDict), fNew(newDict), fLost(lost), fForce(force), fNoQuestions(noQuestions), fProxy(proxy), fState(state)
    {
    }
    void Run();

private:
    void BindSides(TTable* oldTable, TTable* newTable);
    void FirstPass();
    void ConvertTable(TTable* newTable, TTable* oldTable);
    void TakeOver(const TOldNewPair& p);
    void CopyList();
    void LostTables();
    void SecondPass();
    void ReleaseOldFile(TTable* newTable, TTable* oldTable, std::unique_ptr<TOldRecord>& oldRec);
    // A large table is committed in parts; the progress line is refreshed now and then.
    void CountRecord();
    // The answer to a record's error: true skips the rest of the table, false the record;
    // raises again when the error ends the conversion.
    bool SkipTableAfter(const std::exception& e);

    THelperDictionary* fOld;
    THelperDictionary* fNew;
    // The caller's list; LostTables appends to it without clearing it.
    QStringList& fLost;
    bool fForce;
    bool fNoQuestions;
    TConvertProxy* fProxy;
    // May be null. Old files are then kept and identical tables are copied; with a state they are
    // renamed or deleted once they are no longer needed.
    TDBState* fState;
    // Filled in the first pass and worked off by CopyList, after the records using these files are
    // gone.
    std::vector<TOldNewPair> fCopyList;
    TSegRestorer fRestorer;
    // Old table names already dealt with; LostTables treats the others as having no successor.
    QStringList fProcessed;
    std::vector<std::pair<TTable*, TTable*>> fSecondPass;
    TProgress fProgress;
};

void TConversion::BindSides(TTable* oldTable, TTable* newTable)
{
    const TDDDOwner* oo = OwnerOf(fOld, oldTable);
    const TDDDOwner* no = OwnerOf(fNew, newTable);
    // An old table without an owner borrows the name of the new owner. The name comparison in
    // IdenticalTables then finds no difference and the access value decides.
    FillInfo(g_oldInfo, oldTable ? oldTable->fName : QString(), oo ? OwnerName(oo) : OwnerName(no));
    FillInfo(g_newInfo, newTable ? newTable->fName : QString(), OwnerName(no));
}

void TConversion::Run()
{
    // One step per new table and one more for the lost tables.
    WaitIndicator().Init(0, fNew->GetTableCount() + 1, QString());
    g_oldDict = fOld;
    g_newDict = fNew;
    fRestorer.fOldDir = fOld->fLocation;
    // The destructor runs on success and on an exception alike, so the file-wide pointers do not
    // outlive the dictionaries and the proxy is told of the end in both cases.
    struct Done {
        TConvertProxy* p;
        ~Done()
        {
            FillInfo(g_oldInfo, QString(), QString());
            FillInfo(g_newInfo, QString(), QString());
            g_oldDict = g_newDict = nullptr;
            TConvertProxy::SetFieldMapping(p, nullptr);
            TConvertProxy::DoCompleted(p);
        }
    } done {fProxy};
    if (fNew->GetTableCount() > 0)
        WaitUnlocked(fNew->fLocation + fNew->GetTableI(0)->fLocation,
                     fNew->fLocation + fNew->GetTableI(fNew->GetTableCount() - 1)->fLocation);
    // A failure inside a table's transaction must not leave it open for the rest of the process.
    const int level = TransactionCount();
    try {
        FirstPass();
        CopyList();
        LostTables();
        SecondPass();
    } catch (...) {
        // Goes back just to the level found at the start, so a transaction opened by the caller
        // stays open.
        while (TransactionCount() > level)
            AbortTransaction();
        throw;
    }
}

void TConversion::CountRecord()
{
    ++fProgress.counter;
    // Needs an open transaction and leaves a new one open. If the conversion fails at record
    // 250000, the work up to record 200000 is already committed and only the rest is rolled back.
    if (fProgress.counter % 100000 == 0) {
        EndTransaction();
        BeginTransaction();
    }
    if (fProgress.counter % 1000 == 0)
        fProgress.Show();
}

bool TConversion::SkipTableAfter(const std::exception& e)
{
    const TRecordErrorAnswer a = AskRecordError(e, fNoQuestions);
    // The bare throw passes on the exception being handled, so this method may be called only from
    // inside a catch block.
    if (a == TRecordErrorAnswer::Propagate)
        throw;
    return a == TRecordErrorAnswer::AbortTable;
}

void TConversion::FirstPass()
{
    for (int i = 0; i < fNew->GetTableCount(); ++i) {
        TTable* nt = fNew->GetTableI(i);
        WaitIndicator().Info(i + 1, QString());
        // Tables with GetDictionary() set and the enum table are not converted; LostTables leaves
        // out the same ones.
        if (nt->GetDictionary() || nt->fName == QLatin1String(EnumTableName()))
            continue;
        // Matched in upper case, so a table whose name changed only in case still finds its
        // predecessor. A new table without one stays as it is.
        TTable* ot = fOld->GetTableByUpcaseName(nt->fName.toUpper());
        fProgress.table = nt->fName;
        if (fState && ot && fState->IsNew(nt->fLocation)) {
            // converted by an earlier run that was interrupted: the file waits under the old name
            WaitIndicator().Info(-1, QStringLiteral("Kopiere %1 (%2)").arg(Quoted(nt->fLocation), Quoted(nt->fName)));
            TakeOver({fOld->fLocation + ot->fLocation, fNew->fLocation + nt->fLocation, nt->fName, ot->fLocation,
                      nt->fLocation});
            // Without this entry LostTables would offer the table as one without a successor.
            fProcessed.append(ot->fName);
            continue;
        }
        if (ot)
            ConvertTable(nt, ot);
    }
}

// The empty new file makes way for the old one, whose extension files follow it.
void TConversion::TakeOver(const TOldNewPair& p)
{
    // Needs a state; both callers test for it. The new file must go first to free its name for the
    // old one.
    DeleteFileOrRaise(p.newFile);
    fState->RemoveToDelete(p.newName);
    // Saved before the rename, so that an interruption after it does not find the file that took
    // over the new name still listed for deletion.
    fState->Write();
    RenameFile(p.oldFile, p.newFile);
    // Set before the next call, whose callback builds the target names from it.
    fRestorer.fNewFile = p.newFile;
    fState->RemoveInBackupWithSegments(p.oldName, [this](const QString& n) { fRestorer.ProcessRestore(n); });
    // Removed and added again, because a resumed run already has an entry under this name.
    fState->RemoveIsNew(p.newName);
    fState->AddIsNew(p.newName, p.oldName);
    fState->Write();
}

void TConversion::ReleaseOldFile(TTable* newTable, TTable* oldTable, std::unique_ptr<TOldRecord>& oldRec)
{
    // The record is passed by reference so that it can be destroyed here: CloseUnused can let go
    // of the file only when no record uses it, and the file is deleted below.
    oldRec.reset();
    fOld->CloseUnused();
    fState->RemoveToDelete(newTable->fLocation);
    fState->RemoveInBackupWithSegments(oldTable->fLocation, nullptr);
    fState->AddIsNew(newTable->fLocation, oldTable->fLocation);
    // The state is written before the old file is deleted. After an interruption between the two,
    // the new file already counts as the converted one.
    fState->Write();
    const QString oldPath = fOld->fLocation + oldTable->fLocation;
    WaitUnlocked(oldPath);
    DeleteFileOrRaise(oldPath);
}

void TConversion::ConvertTable(TTable* nt, TTable* ot)
{
    WaitIndicator().Info(-1, nt->fName);
    // Must come before the records are created, as they take their table from the bound infos.
    BindSides(ot, nt);
    fProcessed.append(ot->fName);
    struct CloseAll {
        TConversion* c;
        ~CloseAll()
        {
            TConvertProxy::SetFieldMapping(c->fProxy, nullptr);
            c->fNew->CloseUnused();
            c->fOld->CloseUnused();
        }
    };
    {
        // Declared before the records and therefore destroyed after them, so CloseUnused finds the
        // tables free on each way out, including the early returns and exceptions.
        CloseAll closeAll {this};
        std::unique_ptr<TNewRecord> newRec(new TNewRecord);
        std::unique_ptr<TOldRecord> oldRec(new TOldRecord);
        std::unique_ptr<TFieldMapping> mapping;
        const bool first = TConvertProxy::DoCheckFirst(fProxy, oldRec.get(), newRec.get());
        const bool second = TConvertProxy::DoCheckSecond(fProxy, oldRec.get(), newRec.get());
        auto onSecondList = [&] {
            return std::find(fSecondPass.begin(), fSecondPass.end(), std::make_pair(nt, ot)) != fSecondPass.end();
        };
        // Comes before the test for an empty table, so the proxy can get a second pass even when
        // there is nothing to convert in the first.
        if (second)
            fSecondPass.emplace_back(nt, ot);
        fProgress.total = oldRec->GetPB()->GetRecCount();
        // Nothing to transfer: the new table simply stays empty, unless the proxy asked for the
        // first pass.
        if (!first && fProgress.total == 0)
            return;
        // Taking the file over skips the conversion of single records, so it is ruled out when
        // forced or when the proxy wants to see them.
        if (!fForce && !first && !second && IdenticalTables(fOld, fNew, oldRec.get(), newRec.get())) {
            // Both records must be gone before the tables can be closed. The file itself is
            // handled later, in CopyList.
            newRec.reset();
            oldRec.reset();
            fNew->CloseUnused();
            fOld->CloseUnused();
            fCopyList.push_back({fOld->fLocation + ot->fLocation, fNew->fLocation + nt->fLocation, nt->fName, ot->fLocation,
                                 nt->fLocation});
            return;
        }
        fProgress.counter = 0;
        mapping = std::make_unique<TFieldMapping>();
        bool secondPass = false;
        mapping->Setup(TOldRecord::StaticClass(), TNewRecord::StaticClass(), secondPass);
        TConvertProxy::SetFieldMapping(fProxy, mapping.get());
        TMkPB* opb = oldRec->GetPB();
        // Status 9 joins the filter, and the loop below ends at the first status other than 0.
        opb->InclStatusFilter({9});
        BeginTransaction();
        // If the proxy declines, no record is transferred and DoAfterConvert is not called, but
        // the steps after the block still run.
        if (TConvertProxy::DoBeforeConvert(fProxy, oldRec.get(), newRec.get())) {
            for (opb->First(); opb->status() == 0; opb->Next()) {
                try {
                    if (TConvertProxy::DoBeforeFirst(fProxy, oldRec.get(), newRec.get())) {
                        mapping->Transfer(oldRec.get(), newRec.get());
                        // The call stands left of the || on purpose: the other way round, the
                        // proxy would no longer be called once secondPass is true.
                        secondPass = TConvertProxy::DoAfterFirst(fProxy, oldRec.get(), newRec.get()) || secondPass;
                        newRec->GetPB()->Insert();
                        // The flag stays set for the following records, so the list is checked to
                        // enter the table once.
                        if (secondPass && !onSecondList())
                            fSecondPass.emplace_back(nt, ot);
                    }
                } catch (const std::exception& e) {
                    // Skipping the table ends the loop normally: records inserted so far stay and
                    // are committed below. The count is raised here because break jumps over the
                    // common call.
                    if (SkipTableAfter(e)) {
                        CountRecord();
                        break;
                    }
                }
                CountRecord();
            }
            fProgress.Show();
            TConvertProxy::DoAfterConvert(fProxy, oldRec.get(), newRec.get());
        }
        EndTransaction();
        TConvertProxy::SetFieldMapping(fProxy, nullptr);
        // A table waiting for the second pass keeps its old file, because SecondPass reads the old
        // rows from it.
        if (fState && !onSecondList()) {
            newRec.reset();
            ReleaseOldFile(nt, ot, oldRec);
        }
    }
}

void TConversion::CopyList()
{
    if (fCopyList.empty())
        return;
    WaitUnlocked(fCopyList.front().newFile, fCopyList.back().newFile);
    for (const TOldNewPair& p : fCopyList) {
        WaitIndicator().Info(-1, QStringLiteral("Kopiere %1 (%2)").arg(Quoted(p.newName), Quoted(p.table)));
        // With a state the old file is renamed into place; without one it is copied below and the
        // old database stays complete.
        if (fState) {
            TakeOver(p);
            continue;
        }
        // QFile::copy refuses an existing target, so the empty new file has to go first. If the
        // copy fails without setting errno, EIO is reported.
        QFile::remove(p.newFile);
        if (!QFile::copy(p.oldFile, p.newFile))
            RaiseFileOp(errno ? errno : EIO, p.oldFile, p.newFile);
    }
}

void TConversion::LostTables()
{
    WaitIndicator().Info(fNew->GetTableCount() + 1, QString());
    for (int i = 0; i < fOld->GetTableCount(); ++i) {
        TTable* ot = fOld->GetTableI(i);
        if (ot->GetDictionary() || ot->fName == QLatin1String(EnumTableName())
            || fProcessed.contains(ot->fName, Qt::CaseInsensitive))
            continue;
        fProgress.table = ot->fName;
        fProgress.counter = 0;
        bool lost = false;
        // There is no new side, so the new info gets an empty name; the new record exists only
        // because the proxy call takes one.
        BindSides(ot, nullptr);
        {
            std::unique_ptr<TOldRecord> oldRec(new TOldRecord);
            std::unique_ptr<TNewRecord> newRec(new TNewRecord);
            TMkPB* opb = oldRec->GetPB();
            opb->InclStatusFilter({9});
            fProgress.total = opb->GetRecCount();
            BeginTransaction();
            for (opb->First(); opb->status() == 0; opb->Next()) {
                // Called for each record, even after an earlier one was reported as lost. A table
                // is listed when at least one call returned true, so an empty table is not.
                lost = TConvertProxy::DoLostTable(fProxy, oldRec.get(), newRec.get()) || lost;
                CountRecord();
            }
            EndTransaction();
            fProgress.Show();
        }
        fOld->CloseUnused();
        if (lost)
            fLost.append(ot->fName);
    }
}

void TConversion::SecondPass()
{
    if (fSecondPass.empty())
        return;
    // Two steps per table and one spare: three tables move through 2, 4 and 6 of 7.
    WaitIndicator().Init(0, 2 * int64_t(fSecondPass.size()) + 1, QString());
    int pos = 0;
    for (auto [nt, ot] : fSecondPass) {
        pos += 2;
        fProgress.table = nt->fName;
        WaitIndicator().Info(pos, QString());
        BindSides(ot, nt);
        {
            std::unique_ptr<TOldRecord> oldRec(new TOldRecord);
            std::unique_ptr<TNewRecord> newRec(new TNewRecord);
            fProgress.counter = 0;
            TFieldMapping mapping;
            mapping.Setup2(TOldRecord::StaticClass(), TNewRecord::StaticClass());
            TConvertProxy::SetFieldMapping(fProxy, &mapping);
            TMkPB* npb = newRec->GetPB();
            npb->InclStatusFilter({9});
            fProgress.total = npb->GetRecCount();
            BeginTransaction();
            // This pass walks the new table, not the old one, so records skipped in the first pass
            // do not come up again.
            npb->SetKeyNo(0);
            for (npb->First(); npb->status() == 0; npb->Next()) {
                try {
                    TMkPB* opb = oldRec->GetPB();
                    opb->SetKeyNo(0);
                    // the key as the new record holds it (index 0 of both versions)
                    newRec->ExtractToKeyBuffer(0, opb->keyBuffer());
                    // Fetches the old row through the key just copied. This relies on index 0
                    // having the same key layout in both versions.
                    opb->Get(5);
                    // When the proxy declines, the new row stays as the first pass left it.
                    if (TConvertProxy::DoBeforeSecond(fProxy, oldRec.get(), newRec.get())) {
                        mapping.Transfer2(oldRec.get(), newRec.get());
                        TConvertProxy::DoAfterSecond(fProxy, oldRec.get(), newRec.get());
                        npb->Update();
                    }
                } catch (const std::exception& e) {
                    // Skipping the table leaves its remaining rows in the form of the first pass;
                    // the updates made so far are still committed.
                    if (SkipTableAfter(e)) {
                        CountRecord();
                        break;
                    }
                }
                CountRecord();
            }
            EndTransaction();
            TConvertProxy::SetFieldMapping(fProxy, nullptr);
            fProgress.Show();
        }
        fNew->CloseUnused();
        fOld->CloseUnused();
    }
}

} // namespace

void ConvertDictFast(THelperDictionary* oldDict, THelperDictionary* newDict, QStringList& lostTables, bool force,
                     bool noQuestions, TConvertProxy* proxy, TDBState* state)
{
    TConversion(oldDict, newDict, lostTables, force, noQuestions, proxy, state).Run();
}

void ConvertDict(THelperDictionary* oldDict, THelperDictionary* newDict, QStringList& lostTables, bool force,
                 bool noQuestions, TConvertProxy* proxy)
{
    // Without a state nothing is recorded for a later run, and the old files stay in place.
    ConvertDictFast(oldDict, newDict, lostTables, force, noQuestions, proxy, nullptr);
}

// The entries of files are names or wildcard patterns relative to sourceDir. Without retry, a file
// that cannot be moved is passed over and is merely absent from done; with retry, it gets a second
// attempt after a wait, and a failure then raises. In that case done still names the files moved
// before.
void MoveDict(const QString& sourceDir, const QString& targetDir, const QStringList& files, bool retry,
              QStringList& done)
{
    WaitIndicator().Init(0, files.size(), QString());
    done.clear();
    QString target = targetDir;
    // Trailing slashes are removed so that exactly one can be added after mkpath: "a//" becomes
    // "a" and then "a/".
    while (target.endsWith(u'/') && target.size() > 1)
        target.chop(1);
    QDir().mkpath(target);
    target += u'/';
    const QString source = sourceDir.endsWith(u'/') ? sourceDir : sourceDir + u'/';
    if (!files.isEmpty())
        WaitUnlocked(source + files.first(), source + files.last());
    for (int j = 0; j < files.size(); ++j) {
        const QFileInfo pattern(source + files[j]);
        // The last part of the entry serves as the name filter, and subdirectories are not
        // searched.
        QDirIterator it(pattern.path(), {pattern.fileName()}, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString name = QFileInfo(from).fileName();
            WaitIndicator().Info(j + 1, QStringLiteral("Verschiebe ") + name);
            const QString to = target + name;
            // On POSIX systems rename cannot cross file systems, so a target on another one ends
            // up in the failure path below.
            if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
                // Companion files follow only after the main file has moved, so a failed move
                // leaves the set together.
                MoveEngineCompanions(from, to);
                done.append(name);
                continue;
            }
            if (!retry)
                continue;
            WaitUnlocked(from);
            if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
                // Saved first, since building the message could change errno.
                const int code = errno;
                throw EInOutError(QStringLiteral("%1 kann nicht gesichert werden!\r\n%2.(%3)")
                                      .arg(Quoted(from), ErrorStr(code))
                                      .arg(code));
            }
            MoveEngineCompanions(from, to);
            done.append(name);
        }
    }
}
