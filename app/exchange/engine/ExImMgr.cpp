/*
 * Moves records between databases through a package. On export, TExCompMgr prepares its
 * descriptors, then writes the signature, the schemas, the meta data of each table and the records
 * behind their count; on import, TImCompMgr reads the same parts in the same order. Each imported
 * record is read and looked up, then inserted or merged by WriteImported. References that cannot
 * be settled yet wait in pass lists, which ProcessPassInfos works off after the table or after the
 * whole package. Errors run through HandleError, whose counter decides in BeendeLauf whether the
 * run's transaction is kept or rolled back.
 */
#include "app/exchange/engine/ExImMgr.h"

#include "app/exchange/engine/ImpExpConfig.h"

#include "base/records/MkDBAPIW.h"
#include "base/schema/CompStream.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/ZipStream.h"
#include "base/utils/Ziputils.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"
#include "datamodel/services/SharedExcLogger.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Stays -1 until the program sets it; WriteSignature stores the value in the package and
// CheckBuild compares against it.
int g_programmBuild = -1;

// The lengths matter: this text has 22 characters and the newer one 18. ReadSignature cuts the
// head of a package at exactly these offsets, so a changed text needs changed offsets there.
const QByteArray kSignaturAlt = QByteArrayLiteral("Veltara ExpImp Version");
const QByteArray kSignaturNeu = QByteArrayLiteral("Veltara ExpImp New");

// Counts read from a package are bounded, so a damaged one fails instead of allocating.
int32_t ReadCount(QIODevice& s, const char* what)
{
    const int32_t n = ReadLongintFromStream(s);
    if (n < 0 || n > 100000000)
        throw EReadError(QStringLiteral("Paket beschädigt: %1 %2").arg(n).arg(QString::fromLatin1(what)));
    return n;
}

// Without an index there is no key to show and the text stays empty, so the error messages can
// call this for tables that have none.
QString KeyText(TRecord* rec, TIndex* index)
{
    if (!index)
        return QString();
    TKeyBuffer kb;
    rec->ExtractToKeyBuffer(index->fNo, kb);
    return rec->FriendlyKey(kb, index->fNo);
}

// The record's key 0 as it stands in its fields.
TKeyBuffer Key0(TRecord* rec)
{
    TKeyBuffer kb;
    rec->ExtractToKeyBuffer(0, kb);
    return kb;
}

} // namespace

int ExImProgrammBuild() { return g_programmBuild; }

void SetExImProgrammBuild(int build) { g_programmBuild = build; }

// ---------------------------------------------------------------- error objects

QString TImRecError::Explanation()
{
    // The index the record was looked up by is preferred, since its key says what was searched
    // for. Without one, index 0 of the table is used, and a record without a table gets an empty
    // key text.
    TIndex* index = fIndex ? fIndex : (fRecord->GetTable() ? fRecord->GetTable()->GetIndexByNo(0) : nullptr);
    return fRecord->GetTableName() + QStringLiteral(": ") + KeyText(fRecord, index) + QStringLiteral("\r\n") + fRecord->IdText();
}

QString TImStatError::Explanation()
{
    // Status 5 gets a text of its own because WriteImported lets the block tolerate exactly this
    // status on insert and update, so a duplicate arrives here as an ordinary result.
    const QString s = fStatus == 5 ? QStringLiteral("Datensatz existiert bereits.") : GetStatusStr(fStatus);
    return s + QStringLiteral("\r\n") + TImRecError::Explanation();
}

QString TImValError::Explanation() { return fMessage + QStringLiteral("\r\n") + TImRecError::Explanation(); }

QString TImUnexpectedError::Explanation() { return fMessage + QStringLiteral("\r\n") + TImRecError::Explanation(); }

QString TRelError::Explanation()
{
    // Names the relation and the record that needs it, then the key that was searched in the
    // primary table. That second part is left out when no look-up index is known, because the key
    // cannot be formatted without its number.
    TTable* t = fRecord->GetTable();
    QString text = QStringLiteral("%1 für %2 nicht gefunden.\r\n%3: %4")
                       .arg(fRelation->fName, fRecord->IdText(), fRecord->GetTableName(),
                            t ? KeyText(fRecord, t->GetIndexByNo(0)) : QString());
    if (fIndex)
        text += QStringLiteral("\r\n") + fRelation->fPTable->fName + QStringLiteral(": ")
            + TRecordClassInfo::FriendlyKeyOf(fRelation->fPTable, fLUK, fIndex->fNo);
    return text;
}

// ---------------------------------------------------------------- base

TBaseMgr::TBaseMgr() : fSuppInfos(&glbExImSupportInfos()) { ClearKeyBuffer(FEmptyKB); }

TBaseMgr::~TBaseMgr() = default;

// Borrows a record from the manager's pool for this table, creating one when the pool is empty. A
// reused record has its data zeroed and its null marks set up again, so no value of the previous
// borrower shows through. Nothing else is reset here; LookUpRecord sets key number and key buffer
// itself.
TBaseMgr::TGeliehen::TGeliehen(TBaseMgr* mgr, TTable* table) : fMgr(mgr), fTable(table)
{
    auto& frei = mgr->fLeihe[table];
    if (frei.empty()) {
        fRec.reset(ExImNewRecord(table));
        return;
    }
    fRec = std::move(frei.back());
    frei.pop_back();
    std::memset(fRec->GetDataPtr(), 0, size_t(fRec->recLen()));
    fRec->InitNullChars();
}

// Builds the byte image of a field's null value once and keeps it under the field's address, so an
// entry means something only while the dictionary owning the field lives. The reference points
// into the cache: use it before asking for the next field, as both callers do.
const QByteArray& TBaseMgr::Leerwert(const TField* f)
{
    auto it = fLeerwerte.find(f);
    if (it == fLeerwerte.end()) {
        std::unique_ptr<TValue> n(f->CreateNullValue());
        it = fLeerwerte.insert(f, QByteArray(reinterpret_cast<const char*>(n->GetBuffer()), n->GetSize()));
    }
    return *it;
}

void TBaseMgr::ClearRelation(TRecord* rec, TRelate* rel)
{
    // Types 1, 14 and 15 are emptied by copying the bytes of their null value, the others by the
    // field itself. RelIsNull makes the same distinction, so a type added here has to be added
    // there too.
    auto leer = [&](const TField* f) {
        const uint8_t t = f->fDataType;
        if (t != 1 && t != 14 && t != 15) {
            f->SetNullIn(rec);
            return;
        }
        const QByteArray& n = Leerwert(f);
        if (n.size() == f->fSize)
            std::memcpy(f->FieldPtr(rec), n.constData(), size_t(f->fSize));
        else
            f->SetNullIn(rec);
    };
    for (int i = 0; i < rel->fDIndex->GetSegmentCount(); ++i)
        leer(rel->fDIndex->GetSegment(i)->fField);
    // The denormalised fields hold values copied from the primary record. Left standing, they
    // would describe a record that the cleared key no longer points to.
    for (int d = 0; d < rel->GetDenCount(); ++d)
        leer(rel->GetDenLeftField(d));
}

// Makes a record as good as new, so that Read can use the same two records for all rows of a
// table. The memory is zeroed before Init, because the other way round the values set by Init
// would be lost.
void TBaseMgr::Leeren(TRecord* rec)
{
    rec->BeforeStateChange();
    rec->ClearRelations();
    std::memset(rec->GetDataPtr(), 0, size_t(rec->GetSize()));
    rec->Init();
    rec->InitNullChars();
    rec->AfterStateChange();
}

// A reference counts as null when all segments of its key are null. With two segments of which one
// is filled, the answer is false. ClearRelation produces the state that is tested here.
bool TBaseMgr::RelIsNull(TRecord* rec, TRelate* rel)
{
    TIndex* idx = rel->fDIndex;
    for (int i = 0; i < idx->GetSegmentCount(); ++i) {
        const TField* f = idx->GetSegment(i)->fField;
        const uint8_t t = f->fDataType;
        if (t != 1 && t != 14 && t != 15) {
            if (!f->IsNullIn(rec))
                return false;
            continue;
        }
        const QByteArray& n = Leerwert(f);
        if (n.size() != f->fSize || std::memcmp(n.constData(), f->FieldPtr(rec), size_t(f->fSize)) != 0)
            return false;
    }
    return true;
}

// Gives the record back to the pool, so the manager has to outlive every loan. While a record is
// out it is missing from the list, and a nested loan for the same table therefore gets a different
// one.
TBaseMgr::TGeliehen::~TGeliehen() { fMgr->fLeihe[fTable].push_back(std::move(fRec)); }

TExImDescr* TBaseMgr::AddTable(const TRecordClassInfo* rc)
{
    // The dictionary is entered before the class, which gives the descriptor its table. The
    // returned pointer belongs to fDescrs; it stays valid when further tables are added, but not
    // once the list is cleared, as Read and ReadComponent do.
    auto d = std::make_unique<TExImDescr>(this);
    d->fDictionary = rc->GetDefaultDictionary();
    d->SetRecordClass(rc);
    Assert(d->fTable, QStringLiteral("TBaseMgr.AddTable: keine Tabelle für ") + rc->ClassName());
    fDescrs.push_back(std::move(d));
    return fDescrs.back().get();
}

TExImDescr* TBaseMgr::GetDescrForTable(TTable* aTable) const
{
    for (const auto& d : fDescrs)
        if (d->fTable == aTable)
            return d.get();
    return nullptr;
}

TIndex* TBaseMgr::GetLUIndex(TTable* aTable)
{
    // The support information proposes an index and the event, if set, has its say afterwards. A
    // null result is remembered too: the search distinguishes "no index" from "not asked yet", so
    // a table without a look-up index is not evaluated again for each record.
    const auto it = fLUIndizes.constFind(aTable);
    if (it != fLUIndizes.constEnd())
        return *it;
    TIndex* i = fSuppInfos->GetLUIndex(aTable);
    if (fOnEvalLUIndex)
        fOnEvalLUIndex(this, aTable, i);
    // Remembered only inside a run: the dictionaries may change between runs.
    if (fImLauf)
        fLUIndizes.insert(aTable, i);
    return i;
}

void TBaseMgr::SetSuppInfos(TExImSupportInfos* infos)
{
    // Null goes back to the program's collection. The descriptors point to entries of the old
    // collection and have to be directed to the new one at once, or they would go on using its
    // rules.
    fSuppInfos = infos ? infos : &glbExImSupportInfos();
    for (const auto& d : fDescrs)
        d->fSuppInfo = d->fTable ? fSuppInfos->Get(d->fTable) : nullptr;
}

// Has to run before the tables are written, since it replaces the version -1 by the current format
// version and Write hands that number on to WriteMeta. Below version 6 the number is part of the
// text, so 5 becomes " 005"; from 6 on, base and sub version follow as integers, then the
// sub-signature. The build ends both forms.
void TBaseMgr::WriteSignature(QIODevice& stream)
{
    fBuild = ExImProgrammBuild();
    if (fBaseVersion == -1)
        fBaseVersion = ExImFormatVersion;
    if (fBaseVersion < 6) {
        WriteStringToStream(kSignaturAlt + QStringLiteral(" %1").arg(fBaseVersion, 3, 10, QLatin1Char('0')).toLatin1(), stream);
    } else {
        WriteStringToStream(kSignaturNeu, stream);
        WriteLongintToStream(fBaseVersion, stream);
        WriteLongintToStream(fSubVersion, stream);
    }
    if (fBaseVersion > 5)
        WriteStringToStreamLen(fSubSignature, stream);
    WriteLongintToStream(fBuild, stream);
}

void TBaseMgr::ReadSignature(QIODevice& stream)
{
    fBuild = -1;
    // Both forms of the head are 26 bytes long, so one read serves them: 22 characters and " 005"
    // in the old form, 18 characters and two integers of 4 bytes in the new one.
    QByteArray raw(26, '\0');
    ReadBufferFromStream(stream, raw.data(), 26);
    // Asks for an abort, which makes HandleError throw unless the error handler decides otherwise.
    // The code after a call therefore has to cope with reading on.
    auto fehler = [this](const QString& erwartet, const QString& gefunden) {
        HandleError(std::make_unique<TExImTextError>(QStringLiteral("Ungültige Signatur\r\nErwartet: %1\r\nGefunden: %2").arg(erwartet, gefunden)),
                    false, true);
    };
    if (raw.left(22) == kSignaturAlt) {
        fBaseVersion = 5;
        fSubVersion = 0;
        if (raw.mid(22, 4) != QByteArrayLiteral(" 005"))
            fehler(QStringLiteral("Veltara ExpImp Version 005"), AnsiToStr(raw));
    } else {
        // Both versions stay at -1 until the head has proved to be one of ours, so a foreign file
        // that a handler lets pass is not taken for a known version.
        fBaseVersion = -1;
        fSubVersion = -1;
        // Told before the sub-signature is read: a foreign file's bytes make no length. A handler
        // that lets it pass gets the rest of the signature read, the build included.
        const bool fremd = raw.left(18) != kSignaturNeu;
        if (fremd)
            fehler(QString::fromLatin1(kSignaturNeu), AnsiToStr(raw.left(18)));
        const QString subSignatur = ReadStringFromStreamLen(stream);
        // The numbers sit at offsets 18 and 22 of the head. They are copied and not read through a
        // cast pointer, because these addresses need not be aligned for an integer.
        int32_t base = 0, sub = 0;
        std::memcpy(&base, raw.constData() + 18, 4);
        std::memcpy(&sub, raw.constData() + 22, 4);
        if (!fremd) {
            fBaseVersion = base;
            fSubVersion = sub;
        }
        // An older base version is accepted, a newer one is refused, and the sub-signature has to
        // match exactly. The sub version is kept but plays no part in the decision.
        if (!fremd && !(fBaseVersion <= ExImFormatVersion && subSignatur == fSubSignature))
            fehler(QStringLiteral("%1/%2").arg(ExImFormatVersion, 4, 10, QLatin1Char('0')).arg(fSubSignature),
                   QStringLiteral("%1/%2").arg(fBaseVersion, 4, 10, QLatin1Char('0')).arg(subSignatur));
    }
    // Read last in both forms. Afterwards the stream stands on the number of dictionaries, which
    // is where Read begins.
    fBuild = ReadLongintFromStream(stream);
}

// Does nothing unless equal builds are demanded. Without abort a difference is reported and
// counted, and reading goes on; with abort HandleError ends the run by an exception.
void TBaseMgr::CheckBuild(bool abort)
{
    if (fEqualBuild && fBuild != ExImProgrammBuild())
        HandleError(std::make_unique<TExImTextError>(QStringLiteral("Ungültige Version\r\nErwartet: %1\r\nGefunden: %2")
                                                         .arg(ExImProgrammBuild())
                                                         .arg(fBuild)),
                    false, abort);
}

// The list holds plain pointers and owns nothing, so a record has to be removed before it is
// destroyed. Adding twice leaves one entry, which is why a single removal is enough.
void TBaseMgr::AddSatellite(TRecord* rec)
{
    if (std::find(fSatellites.begin(), fSatellites.end(), rec) == fSatellites.end())
        fSatellites.push_back(rec);
}

void TBaseMgr::RemoveSatellite(TRecord* rec) { fSatellites.erase(std::remove(fSatellites.begin(), fSatellites.end(), rec), fSatellites.end()); }

// Searches the records held in memory instead of the database. The key each of them forms for the
// same index must agree in length and in every byte; the first hit of class rc or a class derived
// from it wins, and null means none.
TRecord* TBaseMgr::LookUpSatellite(const TRecordClassInfo* rc, int keyNo, const TKeyBuffer& kb)
{
    for (TRecord* s : fSatellites) {
        if (!s->ClassType()->InheritsFrom(rc))
            continue;
        TKeyBuffer own;
        s->ExtractToKeyBuffer(keyNo, own);
        if (own.len == kb.len && std::memcmp(own.key, kb.key, own.len) == 0)
            return s;
    }
    return nullptr;
}

// keyNo and kb go in as the search key and, on success, come back as the key the found record
// really has under the index used; on failure both keep their values. The handler before the
// look-up can set skip and answer by itself through done and the block's status. The handler
// afterwards can still reject a hit or supply one.
bool TBaseMgr::LookUpRecord(TRecord* rec, int& keyNo, TKeyBuffer& kb)
{
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(int8_t(keyNo));
    pb->keyBuffer() = kb;
    // A missing record is a normal answer here, so these two statuses must come back as a status
    // for the test at the end.
    ExImDulde(pb, {4, 9});
    bool done = true, skip = false;
    if (fOnBeforeLU)
        fOnBeforeLU(this, rec, done, skip);
    pb = rec->GetPB();
    if (!skip) {
        pb->Curr();
        // The key is put back after the read, so the handler finds the key that was searched for
        // and not what the read may have left in the buffer. The flags are reset too, since the
        // first handler may have changed them.
        pb->keyBuffer() = kb;
        done = true;
        skip = false;
        if (fOnAfterLU)
            fOnAfterLU(this, rec, done, skip);
        pb = rec->GetPB();
    }
    const bool ok = done && pb->status() == 0;
    if (ok) {
        keyNo = pb->keyNo();
        rec->ExtractToKeyBuffer(keyNo, kb);
        pb->keyBuffer() = kb;
    }
    return ok;
}

bool TBaseMgr::ReadPeer(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer&)
{
    // The look-up may change the key number, so it works on a copy. The look-up key is passed
    // through and the caller does see its change.
    int k = keyNo;
    return LookUpRecord(rec, k, luKB);
}

const TRecordClassInfo* TBaseMgr::RecordClassFor(TTable* table)
{
    if (!table)
        return nullptr;
    // The program's own assignment by upper-case table name goes first, then the class of the
    // table itself. For tables served by the shared enumeration class, the open dictionaries are
    // searched for a class bound to exactly this table; comparing names alone would confuse
    // equally named tables of two databases. The shared class is the last resort.
    if (const TRecordClassInfo* c = ImpExpTabellenKlassen().value(table->fName.toUpper()))
        return c;
    // The enumeration class serves every dictionary; each database has its own for its table.
    if (table->fRecordClass && table->fRecordClass != TDDEnum::StaticClass())
        return table->fRecordClass;
    for (TDictionary* d : Dictionaries()->fList)
        for (const TRecordClassInfo* c : d->fRecords)
            if (c->TableInfo() && c->TableInfo()->name.compare(table->fName, Qt::CaseInsensitive) == 0 && c->GetTable() == table)
                return c;
    if (table->fRecordClass)
        return table->fRecordClass;
    return nullptr;
}

// Drops the reference: this base keeps no passes. TImBaseMgr stores it for later.
void TBaseMgr::QueuePass(bool, TRelate*, TIndex*, const TKeyBuffer&, const std::vector<QByteArray>&, TExImSupportInfo*) { }

// The handler is asked first, then the text is built while the record named in the error still
// exists. A recoverable error is listed in fMeldungen without being counted, as the notice about a
// table that is not read in. Any other raises the counter, and for an import one count is enough
// to roll the package back. An abort is counted before it throws.
void TBaseMgr::HandleError(std::unique_ptr<TBaseExImError> error, bool recover, bool abort)
{
    if (fOnError)
        fOnError(error.get(), recover, abort);
    const QString message = error->Explanation();
    error.reset();
    fMeldungen.append(message);
    if (abort || !recover)
        ++fNonRecoverableErrorCount;
    if (abort)
        throw EValidationViolation(message);
}

// ---------------------------------------------------------------- export

namespace {
// A package the streamed member cannot carry: it goes the way through a file.
struct EDateiweg { };
} // namespace

void TExBaseMgr::WritePeer(TRecord*, int, const TKeyBuffer&) { }

// Stores the choice of tables by name, not the tables themselves: ReadComponent looks dictionary
// and class up again. Every list opened here needs its end in the same order, the last one
// standing for an empty list of children that the reader expects.
void TExBaseMgr::WriteComponent(QIODevice& s) const
{
    TCompWriter w(s);
    w.WriteSignature();
    w.WriteObjectBegin(StreamClassName(), QString());
    w.WritePropName(QStringLiteral("descrs"));
    w.WriteCollectionBegin();
    for (const auto& d : fDescrs) {
        w.WriteListBegin();
        w.WriteStringProp("dictName", d->DictName());
        w.WriteStringProp("recClassName", d->RecClassName());
        w.WriteListEnd();
    }
    w.WriteListEnd();
    w.WriteBooleanProp("equalBuild", fEqualBuild);
    WriteOwnProps(w);
    w.WriteListEnd();
    w.WriteListEnd(); // no children
}

void TExBaseMgr::ReadComponent(QIODevice& s)
{
    // Each property is read by the entry of its name in the table below. Even an unwanted value
    // has to be read there, because the next property starts right behind it.
    TCompReader r(s);
    r.ReadSignature();
    QString cls, name;
    r.ReadObjectBegin(cls, name);
    if (cls != StreamClassName())
        throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
    QHash<QString, std::function<void()>> readers;
    readers.insert(QStringLiteral("descrs"), [&] {
        fDescrs.clear();
        r.ReadCollectionBegin();
        while (!r.EndOfList()) {
            r.ReadItemBegin();
            QString dictName, recClassName;
            r.ReadProperties(QStringLiteral("descrs"), {{QStringLiteral("dictName"), [&] { dictName = r.ReadString(); }},
                                                        {QStringLiteral("recClassName"), [&] { recClassName = r.ReadString(); }}});
            auto d = std::make_unique<TExImDescr>(this);
            // The class is looked up in the dictionary, so the dictionary comes first.
            if (!dictName.isEmpty())
                d->SetDictName(dictName);
            if (d->fDictionary && !recClassName.isEmpty())
                d->SetRecClassName(recClassName);
            // An entry is kept even if its names led to no dictionary or class, so the list has as
            // many entries as were stored.
            fDescrs.push_back(std::move(d));
        }
    });
    readers.insert(QStringLiteral("equalBuild"), [&] { fEqualBuild = r.ReadBoolean(); });
    // The other published properties of a stored manager come back as they were; its error
    // count is that of an earlier run and would fail the next one, so it starts at 0.
    readers.insert(QStringLiteral("build"), [&] { fBuild = int(r.ReadInteger()); });
    readers.insert(QStringLiteral("baseVersion"), [&] { fBaseVersion = int(r.ReadInteger()); });
    readers.insert(QStringLiteral("subVersion"), [&] { fSubVersion = int(r.ReadInteger()); });
    readers.insert(QStringLiteral("subSignature"), [&] { fSubSignature = r.ReadString(); });
    readers.insert(QStringLiteral("nonRecoverableErrorCount"), [&] { r.ReadInteger(); });
    // The support information is the run's choice; a stored reference is passed over.
    readers.insert(QStringLiteral("suppInfos"), [&] { r.ReadIdent(); });
    AddOwnReaders(r, readers);
    r.ReadProperties(name, readers);
    // The list of children must be empty, as WriteComponent leaves it; anything else is refused as
    // a wrong format.
    if (!r.EndOfList())
        throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
}

// The stream may be a file or one that cannot seek. The difference lies in the record count, which
// stands before the records: a file gets it filled in afterwards, the other needs it in advance.
void TExCompMgr::Write(QIODevice& stream)
{
    TWaitScope wait;
    TLeiheEnde leiheEnde {this};
    WaitIndicator().Init(-1, -1, QStringLiteral("Exportiere: Schemainformation"));
    WaitIndicator().Info(-1, QStringLiteral("Vorbereiten..."));
    std::vector<TDictionary*> dicts;
    for (const auto& d : fDescrs) {
        // All descriptors are prepared before the first byte is written. The dictionaries are
        // collected without repetition in the order of their first use: three tables from A, A and
        // B give the two schemas A and B.
        d->Prepare();
        if (std::find(dicts.begin(), dicts.end(), d->fDictionary) == dicts.end())
            dicts.push_back(d->fDictionary);
    }
    WriteSignature(stream);
    WriteLongintToStream(int32_t(dicts.size()), stream);
    for (TDictionary* dict : dicts) {
        WriteStringToStreamLen(dict->fName, stream);
        dict->WriteSchema(stream, true);
    }
    WaitIndicator().Init(0, int64_t(dicts.size() + fDescrs.size()), QStringLiteral("Exportiere: Schemainformation"));
    WriteLongintToStream(int32_t(fDescrs.size()), stream);
    for (const auto& d : fDescrs) {
        WaitIndicator().Info(-1, d->fTable->fName);
        d->WriteMeta(stream, fBaseVersion);
    }
    const bool strom = stream.isSequential();
    WaitIndicator().Init(0, int64_t(fDescrs.size()), QStringLiteral("Exportiere: Daten"));
    // The records are read as of one moment.
    BeginSnapshot();
    // Ends the snapshot on every way out, including an exception in the middle of a table.
    struct SnapshotEnd {
        ~SnapshotEnd()
        {
            if (SnapshotActive())
                EndSnapshot();
        }
    } snapshotEnd;
    int64_t step = 0;
    for (const auto& d : fDescrs) {
        WaitIndicator().Info(step++, d->fTable->fName);
        std::unique_ptr<TRecord> rec(d->fRecordClass->Create());
        TMkPB* pb = rec->GetPB();
        // A stream that cannot seek back gets each table's count first: the engine's count
        // of the snapshot's rows, which the walk below must confirm. A filtered table's rows
        // are not known before the walk: they wait in a file of their own.
        const bool gefiltert = strom && d->Filters();
        QTemporaryFile spool;
        if (gefiltert && !spool.open())
            throw EInOutError(QStringLiteral("Temporäre Datei kann nicht angelegt werden"));
        QIODevice& ziel = gefiltert ? static_cast<QIODevice&>(spool) : stream;
        const qint64 countPos = strom ? -1 : stream.pos();
        // A seekable stream gets 0 as a placeholder, overwritten after the walk. A sequential one
        // gets the engine's count, which is final once written. With a filter nothing is written
        // yet.
        const int32_t vorab = strom && !gefiltert ? pb->GetRecCount() : 0;
        if (!gefiltert)
            WriteLongintToStream(vorab, stream);
        int32_t count = 0;
        // Running past the last record must come back as a status, because that is what ends the
        // loop below.
        pb->InclStatusFilter({9});
        pb->SetKeyNo(0);
        pb->First();
        while (pb->status() == 0) {
            if (d->DoFilter(rec.get())) {
                d->WriteRec(rec.get(), ziel, {});
                ++count;
            }
            pb->Next();
        }
        // Now the number of accepted records is known: it goes out first and the waiting records
        // follow in blocks of 1 MiB.
        if (gefiltert) {
            WriteLongintToStream(count, stream);
            if (!spool.flush() || !spool.seek(0))
                throw EWriteError(QStringLiteral("Paket kann nicht geschrieben werden"));
            QByteArray block;
            while (!(block = spool.read(1 << 20)).isEmpty())
                if (stream.write(block) != block.size())
                    throw EWriteError(QStringLiteral("Paket kann nicht geschrieben werden"));
            // An empty block means the end of the file or a failed read; the error state tells
            // them apart, so a cut-off table does not pass as complete.
            if (spool.error() != QFileDevice::NoError)
                throw EWriteError(QStringLiteral("Paket kann nicht geschrieben werden"));
            continue;
        }
        if (strom) {
            // The count already stands in the stream and cannot be corrected. If 500 were
            // announced and the walk found 499, the reader would take the next table's bytes for a
            // record, so this attempt is given up and ExportToFile starts again with a file.
            if (count != vorab)
                throw EDateiweg();
            continue;
        }
        // Back to the placeholder, then to the end again, so the next table is appended and does
        // not overwrite these records.
        const qint64 end = stream.pos();
        if (!stream.seek(countPos))
            throw EWriteError(QStringLiteral("Paket kann nicht geschrieben werden"));
        WriteLongintToStream(count, stream);
        if (!stream.seek(end))
            throw EWriteError(QStringLiteral("Paket kann nicht geschrieben werden"));
    }
}

// A name without a suffix gets one, so "daten" becomes "daten.zdk". The member inside is named
// after the package, here "daten.tmp", and Start derives the same name when reading; a package
// renamed later no longer matches its member.
void TExCompMgr::ExportToFile(const QString& aFilename)
{
    QString target = QFileInfo(aFilename).absoluteFilePath();
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".zdk");
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw EInOutError(QStringLiteral("Temporärer Ordner kann nicht angelegt werden"));
    const QString memberName = QFileInfo(target).completeBaseName() + QStringLiteral(".tmp");
    const QString member = tmp.filePath(memberName);
    // The member is deflated while it is written; a package whose counts the walk does not
    // confirm goes the way through a file of the whole member.
    const auto meldungen = fMeldungen.size();
    // Messages and error count are noted because the export may run twice. Without going back to
    // them, an error met in both runs would be listed and counted twice.
    const int fehler = fNonRecoverableErrorCount;
    try {
        // The new package is built beside the target, so the final rename stays within one folder.
        // A remainder of an earlier run is removed first.
        const QString packed = target + QStringLiteral(".part");
        QFile::remove(packed);
        try {
            TZipStreamMember s(tmp.filePath(QStringLiteral("member.deflate")));
            if (!s.open(QIODevice::WriteOnly))
                throw EInOutError(QStringLiteral("%1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(tmp.path())));
            {
                const TEngineReadScope einSchnappschuss;
                Write(s);
            }
            s.Finish(packed, memberName);
        } catch (...) {
            // Holds for every exception, the change to the file route included. The previous
            // package has not been touched at this point.
            QFile::remove(packed);
            throw;
        }
        ExImErsetze(target, packed);
        return;
    } catch (const EDateiweg&) {
        // the file route tells what the records give again
        fMeldungen.resize(meldungen);
        fNonRecoverableErrorCount = fehler;
    }
    {
        QFile f(member);
        if (!f.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("%1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(member)));
        // Every table of the package from one snapshot.
        const TEngineReadScope einSchnappschuss;
        Write(f);
        // Buffered data may fail to reach the disk only now; without this test an incomplete
        // member would be packed.
        if (!f.flush())
            throw EWriteError(QStringLiteral("%1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(member)));
    }
    ExImPacke(target, tmp.path(), QStringList {member});
}

void ExImPacke(const QString& target, const QString& rootDir, const QStringList& files)
{
    // Packed beside the target first, so a failed run keeps the previous package.
    const QString packed = target + QStringLiteral(".part");
    QFile::remove(packed);
    try {
        ZipFiles(packed, rootDir, files, false, false);
    } catch (...) {
        QFile::remove(packed);
        throw;
    }
    ExImErsetze(target, packed);
}

void ExImErsetze(const QString& target, const QString& packed)
{
    // One rename over the old package: a reader sees the old one or the new one, never none.
    std::error_code fehler;
    std::filesystem::rename(QFile::encodeName(packed).toStdString(), QFile::encodeName(target).toStdString(), fehler);
    if (fehler) {
        // The rename failed, so the old package still stands and only the new one beside it has to
        // go.
        QFile::remove(packed);
        throw EInOutError(QStringLiteral("%1 kann nicht ersetzt werden: %2")
                              .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(fehler.message().c_str())));
    }
}

// ---------------------------------------------------------------- import

void TImBaseMgr::QueuePass(bool secondPass, TRelate* rel, TIndex* luIndex, const TKeyBuffer& luk,
                           const std::vector<QByteArray>& transKBs, TExImSupportInfo* supp)
{
    // Collected for the record being read at the moment. Its key 0 is not settled before it is
    // written, so WriteImported adds that and moves the entry to the list of the run. The second
    // pass follows the record's table, the third the whole package.
    TPassRelation p;
    p.fLUK = luk;
    p.fRelation = rel;
    p.fIndex = luIndex;
    p.fTransKBs = transKBs;
    p.fSupp = supp;
    (secondPass ? fPending2 : fPending3).fSubList.push_back(std::move(p));
}

namespace {
// A table without a look-up index whose key 0 the program assigns itself (no auto-increment,
// as the client user table keyed by the system user's ID): its records are the same by key 0.
TIndex* EigenerSchluessel0(TTable* table)
{
    TIndex* i = table && table->GetIndexCount() > 0 ? table->GetIndexByNo(0) : nullptr;
    if (!i)
        return nullptr;
    // One segment of type 15 is enough to rule the key out: such a number is assigned by the
    // database and says nothing about whether two records are the same. The caller then has no
    // index, skips the look-up and inserts.
    for (int s = 0; s < i->GetSegmentCount(); ++s)
        if (const TField* f = i->GetSegment(s)->fField; !f || f->GetDataType() == 15)
            return nullptr;
    return i;
}
} // namespace

// Looks for the existing counterpart of rec, which is loaded into scratch, and inserts rec or
// updates scratch. True means the record was dealt with, which includes records deliberately left
// alone. False means an error was reported.
bool TImBaseMgr::WriteImported(TExImDescr* d, TRecord* rec, TRecord* scratch)
{
    TIndex* index = d->fLUKIndex ? d->fLUKIndex : EigenerSchluessel0(d->fTable);
    if (fChangeLUTableIndex)
        fChangeLUTableIndex(this, d->fTable, rec, index);
    bool ok = false;
    // Three answers are kept apart: ok for no error, passes for a written record whose open
    // references are worth resolving, neu for an inserted one, which ProcessPassInfos may delete
    // again.
    bool neu = false;
    bool passes = false;
    TKeyBuffer key0 {};
    std::unique_ptr<TBaseExImError> fehler;
    BeginTransaction();
    try {
        bool found = false;
        if (index) {
            TKeyBuffer kb;
            rec->ExtractToKeyBuffer(index->fNo, kb);
            int k = index->fNo;
            found = LookUpRecord(scratch, k, kb);
        }
        if (!found) {
            TMkPB* pb = rec->GetPB();
            ExImZeige(rec);
            // A duplicate key should come back as a status and be reported with the record's text.
            ExImDulde(pb, {5});
            const bool einfuegen = !fOnBeforeInsert || fOnBeforeInsert(this, rec);
            if (einfuegen) {
                pb->Insert();
                if (fOnAfterInsert)
                    fOnAfterInsert(this, rec);
            }
            if (!einfuegen) {
                // Taken in another form by the handler: nothing of it to write or resolve.
                ok = true;
            } else if (pb->status() != 0) {
                fehler = std::make_unique<TImStatError>(rec, index, pb->status());
            } else {
                // The check follows the insert. If it throws, the record is already written, and
                // it is the counted error that takes it back together with the package.
                rec->ValidateAndCheck();
                ok = passes = neu = true;
                // Taken after the insert, because a key number assigned by the database is not in
                // the record before.
                key0 = Key0(rec);
            }
        } else if (d->fSuppInfo && !(d->fSuppInfo->fImportOps & ImportOp(ioUpdate))) {
            ok = true; // updates are not allowed: the existing record stays
        } else if (!d->CheckFieldsAndMix(scratch, rec)) {
            ok = true; // the merge refused: the existing record stays
        } else {
            const QByteArray before(reinterpret_cast<const char*>(scratch->GetDataPtr()), scratch->fRecLen);
            // The copy overwrites the key as well, so the existing key 0 is saved and put back. If
            // the record here has number 17 and the imported one 4, the update has to go to 17,
            // which other records refer to.
            key0 = Key0(scratch);
            scratch->CopyDataFrom(rec);
            TransferKeyBufferToRec(scratch, key0, d->fTable->GetIndexByNo(0));
            ExImZeige(scratch);
            TMkPB* pb = scratch->GetPB();
            ExImDulde(pb, {5});
            if (fOnBeforeUpdate)
                fOnBeforeUpdate(this, scratch);
            // An import that changes nothing causes no write. The status is then still that of the
            // successful look-up, so the test below passes.
            if (std::memcmp(before.constData(), scratch->GetDataPtr(), size_t(before.size())) != 0)
                pb->Update();
            if (fOnAfterUpdate)
                fOnAfterUpdate(this, scratch);
            if (pb->status() != 0) {
                fehler = std::make_unique<TImStatError>(scratch, index, pb->status());
            } else {
                scratch->ValidateAndCheck();
                ok = passes = true;
            }
        }
    } catch (const EValidationViolation& e) {
        fehler = std::make_unique<TImValError>(rec, index, e.Message());
        ok = false;
    } catch (const std::exception& e) {
        LogException(&e);
        const auto* ex = dynamic_cast<const Exception*>(&e);
        fehler = std::make_unique<TImUnexpectedError>(rec, index, ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
        // Makes Read stop after the current table, unlike a violated validation, after which the
        // following tables are still read.
        fUnerwartet = true;
        ok = false;
    }
    // The run's own transaction holds the package; a failed record is counted and the whole
    // package rolls back at its end.
    EndTransaction();
    // Both pending lists are emptied in any case, so the references of a failed or skipped record
    // are not attached to the next one. Only a written record hands its list on, together with the
    // key by which it is found again.
    for (TPassInfo* p : {&fPending2, &fPending3}) {
        if (passes && ok && !p->fSubList.empty()) {
            p->fPK = key0;
            p->fTable = d->fTable;
            p->fNeu = neu;
            (p == &fPending2 ? fSecPassInfos : fThirdPassInfos).push_back(std::move(*p));
        }
        *p = TPassInfo();
    }
    // Reported after the transaction has ended and outside the try block: a handler that demands
    // an abort makes this call throw, and the exception has to reach Read.
    if (fehler)
        HandleError(std::move(fehler), false, false);
    return ok;
}

// Loads each waiting record again by its key 0 and points its open relations at the primary
// records that exist by now. All relations of a record are settled before a single update writes
// them.
void TImBaseMgr::ProcessPassInfos(std::vector<TPassInfo>& list)
{
    TTable* shown = nullptr;
    for (TPassInfo& entry : list) {
        if (entry.fTable != shown) {
            shown = entry.fTable;
            WaitIndicator().Init(0, int64_t(list.size()), QStringLiteral("Ergänze: ") + shown->fName);
        }
        std::unique_ptr<TRecord> rec(ExImNewRecord(entry.fTable));
        TMkPB* pb = rec->GetPB();
        pb->InclStatusFilter({4, 9});
        pb->SetKeyNo(0);
        pb->keyBuffer() = entry.fPK;
        pb->Curr();
        // The record may be gone by now, for instance deleted as incomplete by an earlier pass;
        // then nothing is left to complete.
        if (pb->status() != 0)
            continue;
        bool changed = false;
        bool incomplete = false;
        for (TPassRelation& pr : entry.fSubList) {
            std::unique_ptr<TRecord> prim(ExImNewRecord(pr.fRelation->fPTable));
            TKeyBuffer k = pr.fLUK;
            bool transOk = true;
            if (!pr.fTransKBs.empty() && pr.fSupp) {
                // The look-up key contains references of its own, whose numbers come from the
                // exporting side. The key is spread over an empty primary record, each reference
                // is resolved by its own look-up key, and the key is formed anew. If the key is
                // (12, 3) and the record behind 12 has number 40 here, the search is for (40, 3).
                TransferKeyBufferToRec(prim.get(), k, pr.fIndex);
                for (size_t i = 0; i < pr.fSupp->fLUKTransRels.size() && i < pr.fTransKBs.size(); ++i) {
                    TRelate* t = pr.fSupp->fLUKTransRels[i];
                    std::unique_ptr<TRecord> tp(ExImNewRecord(t->fPTable));
                    TIndex* ti = GetLUIndex(t->fPTable);
                    TKeyBuffer tk;
                    SetKeyBufferBytes(tk, pr.fTransKBs[i]);
                    int tn = ti->fNo;
                    if (!LookUpRecord(tp.get(), tn, tk)) {
                        // With one part of the key unknown the search could hit a wrong record, so
                        // the primary record counts as missing.
                        transOk = false;
                        break;
                    }
                    ExImSetRelation(prim.get(), t, tp.get());
                }
                prim->ExtractToKeyBuffer(pr.fIndex->fNo, k);
            }
            int kn = pr.fIndex->fNo;
            if (transOk && LookUpRecord(prim.get(), kn, k)) {
                ExImSetRelation(rec.get(), pr.fRelation, prim.get());
                changed = true;
            } else if (ExImIsMandatory(pr.fRelation->fRelKind)) {
                // A missing optional primary record leaves the reference as it is, without a
                // message. A missing mandatory one ends the work on this record, and relations
                // already set in this loop are not saved.
                HandleError(std::make_unique<TRelError>(rec.get(), pr.fRelation, pr.fIndex, pr.fLUK), false, false);
                incomplete = true;
                changed = false;
                break;
            }
        }
        ExImZeige(rec.get());
        if (changed)
            pb->Update();
        if (incomplete) {
            // Only a record this run inserted goes; one that existed before keeps its references.
            if (entry.fNeu) {
                HandleError(std::make_unique<TExImTextError>(QStringLiteral("Datensatz unvollständig.\r\n%1 wird gelöscht.").arg(rec->IdText())),
                            false, false);
                pb->Remove();
            } else {
                HandleError(std::make_unique<TExImTextError>(QStringLiteral("Datensatz unvollständig.\r\n%1").arg(rec->IdText())), false, false);
            }
        }
    }
}

TImCompMgr::~TImCompMgr() { Stop(); }

void TImCompMgr::Stop()
{
    // The file is closed before it is deleted, since an open one cannot be removed on every
    // platform, and the folder goes last. Calling this without a started package, or twice, does
    // no harm.
    fStream.reset();
    if (!fTmpFile.isEmpty())
        QFile::remove(fTmpFile);
    fTmpFile.clear();
    fTmpDir.reset();
}

// Leaves the package unpacked and the stream behind the signature, ready for ReadAll. If any step
// fails, Stop clears away what was created before the exception goes on.
void TImCompMgr::Start(const QString& aFilename)
{
    Stop();
    try {
        if (!QFileInfo::exists(aFilename))
            throw EInOutError(QStringLiteral("Datei %1 nicht gefunden!").arg(QDir::toNativeSeparators(aFilename)));
        fTmpDir = std::make_unique<QTemporaryDir>();
        if (!fTmpDir->isValid())
            throw EInOutError(QStringLiteral("Temporärer Ordner kann nicht angelegt werden"));
        // Members are extracted without folders; only the one named after the package is read.
        UnzipFile(aFilename, fTmpDir->path(), false);
        fTmpFile = fTmpDir->filePath(QFileInfo(aFilename).completeBaseName() + QStringLiteral(".tmp"));
        fStream = std::make_unique<QFile>(fTmpFile);
        if (!fStream->open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Das Paket %1 enthält keine Daten %2!")
                                  .arg(QDir::toNativeSeparators(aFilename), QFileInfo(fTmpFile).fileName()));
        ReadSignature(*fStream);
    } catch (...) {
        Stop();
        throw;
    }
}

// The position is restored on every way out, exceptions included, so the same package can be read
// again without a new Start. The signature lies before that position and is not read twice.
void TImCompMgr::ReadAll()
{
    Assert(fStream != nullptr, QStringLiteral("TImCompMgr.ReadAll ohne Start"));
    const qint64 pos = fStream->pos();
    struct Back {
        QFile* f;
        qint64 pos;
        ~Back() { f->seek(pos); }
    } back {fStream.get(), pos};
    Read(*fStream);
}

// Returning without an exception does not mean that anything was stored: a package rolled back
// because of counted errors ends normally too. fGeschrieben tells the difference.
void TImCompMgr::ImportFromFile(const QString& aFilename)
{
    Start(aFilename);
    try {
        ReadAll();
    } catch (...) {
        Stop();
        throw;
    }
    Stop();
}

bool TImCompMgr::ReadPeer(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB)
{
    // Handlers after the look-up want to see each one, and a handler before it may answer by more
    // than the key, unless fLUNachSchluessel is set. In these cases no remembered result is used.
    if (fOnAfterLU || (fOnBeforeLU && !fLUNachSchluessel))
        return TBaseMgr::ReadPeer(rec, keyNo, luKB, pkKB);
    // Formed before the look-up, which overwrites luKB with the key of the found record; made
    // later, the entry could miss the next equal question.
    const QByteArray schluessel =
        QByteArray::number(quintptr(rec->GetTable()), 16) + ':' + QByteArray::number(keyNo) + ':' + KeyBufferBytes(luKB);
    const auto it = fGefunden.constFind(schluessel);
    if (it != fGefunden.constEnd() && it->size() == rec->recLen()) {
        std::memcpy(rec->GetDataPtr(), it->constData(), size_t(it->size()));
        return true;
    }
    if (!TBaseMgr::ReadPeer(rec, keyNo, luKB, pkKB))
        return false;
    // Only hits are remembered. A primary record missing now may be imported a moment later and
    // has to be searched for again.
    fGefunden.insert(schluessel, QByteArray(reinterpret_cast<const char*>(rec->GetDataPtr()), rec->recLen()));
    return true;
}

void TImCompMgr::Read(QIODevice& stream)
{
    TWaitScope wait;
    // The lent records go before the run ends: the dictionaries may close after it.
    TLeiheEnde leiheEnde {this};
    fGeschrieben = false;
    fUnerwartet = false;
    fSecPassInfos.clear();
    fThirdPassInfos.clear();
    CheckBuild(false);
    // The counter runs on over several imports, so the run is judged by the increase from here.
    const int fehlerVorher = fNonRecoverableErrorCount;

    TMetaTransList ml;
    const int32_t dictCount = ReadCount(stream, "Datenbanken");
    for (int32_t i = 0; i < dictCount; ++i) {
        const QString name = ReadStringFromStreamLen(stream);
        auto t = std::make_unique<TMetaTranslator>(Dictionaries()->GetDictByName(name));
        // The schema has to be read even if no table of it is used, because the next part of the
        // package begins right behind it. The descriptors translate their tables through this
        // list.
        t->Read(stream);
        ml.fMetaTrans.push_back(std::move(t));
    }
    fDescrs.clear();
    const int32_t tableCount = ReadCount(stream, "Tabellen");
    for (int32_t i = 0; i < tableCount; ++i) {
        auto d = std::make_unique<TExImDescr>(this);
        d->ReadMeta(stream, ml, fBaseVersion);
        fDescrs.push_back(std::move(d));
    }

    const TReadPeerEvent peer = [this](TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB) {
        return ReadPeer(rec, keyNo, luKB, pkKB);
    };
    // The outer transaction of the run. WriteImported opens its own within it, and nothing is
    // final before BeendeLauf closes this one.
    BeginTransaction();
    try {
        for (const auto& d : fDescrs) {
            const int32_t count = ReadCount(stream, "Datensätze");
            WaitIndicator().Init(0, count, QStringLiteral("Importiere: ") + (d->fTable ? d->fTable->fName : QStringLiteral("Unbekannt")));
            const bool erlaubt = !d->fTable || !fTabelleErlaubt || fTabelleErlaubt(d->fTable);
            if (!erlaubt && count > 0)
                HandleError(std::make_unique<TExImTextError>(
                                QStringLiteral("(Hinweis) Die Tabelle %1 des Pakets wird hier nicht eingelesen.").arg(d->fTable->fName)),
                            true, false);
            // Unknown or refused tables still have their records read past, since the count of the
            // next table stands behind them.
            if (!d->fTable || !erlaubt) {
                for (int32_t i = 0; i < count; ++i)
                    d->SkipRec(stream);
                continue;
            }
            std::unique_ptr<TRecord> rec(d->fRecordClass->Create());
            std::unique_ptr<TRecord> scratch(d->fRecordClass->Create());
            for (int32_t i = 0; i < count; ++i) {
                Leeren(rec.get());
                Leeren(scratch.get());
                d->ReadFields(rec.get(), stream);
                // Packages before version 7 carry no properties; reading them there would consume
                // the bytes of the relations.
                if (fBaseVersion >= 7)
                    d->ReadProps(rec.get(), stream);
                if (fonAfterReadFields)
                    fonAfterReadFields(this, rec.get());
                // Emptied before ReadRels, which may put open references there for WriteImported
                // to pick up.
                fPending2 = TPassInfo();
                fPending3 = TPassInfo();
                d->ReadRels(rec.get(), stream, peer);
                WriteImported(d.get(), rec.get(), scratch.get());
                WaitIndicator().Info(i + 1, QString());
            }
            // All records of this table exist now, so a reference to one that came later in the
            // same table can be resolved. References to later tables wait for the third pass.
            ProcessPassInfos(fSecPassInfos);
            fSecPassInfos.clear();
            if (fUnerwartet)
                break;
        }
        ProcessPassInfos(fThirdPassInfos);
        fThirdPassInfos.clear();
    } catch (...) {
        // The exception may come from within the inner transaction of a record, so whatever is
        // open is given up. The waiting entries would refer to records that no longer exist.
        AbortAnyTransaction();
        fSecPassInfos.clear();
        fThirdPassInfos.clear();
        throw;
    }
    fGeschrieben = BeendeLauf(fehlerVorher);
}

bool TImBaseMgr::BeendeLauf(int fehlerVorher)
{
    // Compares the counter with its value before the run: from 2 to 5 means 3 errors, and the
    // whole package is withdrawn, including the records that were fine. Notices are not counted
    // and do not prevent the commit.
    if (fNonRecoverableErrorCount > fehlerVorher) {
        AbortTransaction();
        fMeldungen.append(QStringLiteral("Das Paket wurde nicht eingelesen: %1 Fehler. Es wurde nichts gespeichert.")
                              .arg(fNonRecoverableErrorCount - fehlerVorher));
        return false;
    }
    EndTransaction();
    return true;
}
