/*
 * Keeps a package of records in a small database of its own, one header row per entry with the
 * entry's bytes in attached rows, and reads such a package back into the books. Export goes from
 * Start through WriteRoot and WriteRec to Stop or Zip, and WriteEntry reaches itself again through
 * WritePeer, so the records a root refers to come along. Import goes from Start to ReadAllRoots,
 * ReadRoot or CreateNextRec, where ReadPeer pulls referenced entries in through ImportEntry when
 * they are needed. On import fLookUpList holds the entries already taken and fCycleList the
 * references being followed. Both sides work on an open package database, so Start comes first.
 */
#include "app/exchange/engine/ExImTableMgr.h"

#include "base/records/BaseRecords.h"
#include "base/schema/CompStream.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Ziputils.h"
#include "base/values/Validators.h"
#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DExpImpKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>

using DExpImpKl::TExpImpDaten;
using DExpImpKl::TExpImpKopf;

// Two characters per byte, so the bytes 01 AF give "01AF"; import turns the text back into the key
// with fromHex.
QString ExImKeyText(const TKeyBuffer& kb) { return QString::fromLatin1(KeyBufferBytes(kb).toHex().toUpper()); }

namespace {

// The entry of a kind, table and key text; status 0 when it exists.
void Suche(TExpImpKopf& k, DExpImpBase::TExportart art, int16_t table, const QString& pk)
{
    // A missing entry is an expected result here: callers test status() afterwards, and Anlegen
    // inserts the entry then.
    k.GetPB()->InclStatusFilter({4, 9});
    k.SetKeyExportartTableIDPK(art, table, pk);
    k.GetPB()->Curr();
}

// Leaves k standing on the entry whether it was there or has just been inserted, so SchreibeStrom
// can attach bytes to it. A second Start on the same folder thus reuses the signature row instead
// of adding another.
void Anlegen(TExpImpKopf& k, DExpImpBase::TExportart art, int16_t table, const QString& pk)
{
    Suche(k, art, table, pk);
    if (k.GetPB()->status() == 0)
        return;
    k.Init();
    k.SExportart_Nr(art);
    k.fTable_ID = table;
    k.SPK(pk);
    k.GetPB()->Insert();
}

// An entry's bytes carry their exact size in front, so a stream ends where it was written (its
// segments are whole rows).
QByteArray LiesStrom(TExpImpKopf& k)
{
    // The arguments must stay the same as in SchreibeStrom, since both have to agree on the size
    // in front.
    TMultiRecStream s(&k, TExpImpDaten::StaticClass(), true);
    QByteArray bytes(s.GetSize(), '\0');
    if (!bytes.isEmpty())
        s.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

void SchreibeStrom(TExpImpKopf& k, const QByteArray& bytes)
{
    // Starts from an empty stream, so the new bytes replace those the entry had; Save also runs
    // for empty bytes, so an entry can be emptied.
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&k, TExpImpDaten::StaticClass(), true));
    if (!bytes.isEmpty())
        s->Write(bytes.constData(), int(bytes.size()));
    s->Save();
}

// The names come from the records themselves, and callers ask for them only after OpenDB has been
// given the package folder.
QStringList DatenDateien()
{
    TExpImpKopf k;
    TExpImpDaten d;
    return {k.GetFileName(), d.GetFileName()};
}

QString MitTrenner(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

// A relative file name is taken against the program's base folder, never the current folder.
QString Absolut(const QString& name)
{
    if (QFileInfo(name).isAbsolute())
        return name;
    // QDir with an empty path means the current folder, so an empty base folder has to be refused
    // here.
    if (ProgBasisOrdnerINST.isEmpty())
        throw EInOutError(QStringLiteral("Kein Basisordner für %1").arg(name));
    return QDir(ProgBasisOrdnerINST).filePath(name);
}

} // namespace

// ---------------------------------------------------------------- export

TExTableMgr::~TExTableMgr()
{
    // An exception leaving a destructor would end the program, so a failing Stop is swallowed.
    try {
        Stop();
    } catch (...) {
    }
}

// The descriptors must have been added before, because the header and schema entries are made from
// them. Signature, headers and schemas go in as one transaction; the snapshot opened afterwards
// lasts until Stop.
void TExTableMgr::Start(const QString& aDBDir)
{
    Stop();
    fDBPath = MitTrenner(aDBDir.isEmpty() ? QDir(ProgExportOrdner).filePath(fDBName) : aDBDir);
    if (!QDir().mkpath(fDBPath))
        throw EInOutError(QStringLiteral("%1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(fDBPath)));
    DExpImp::OpenDB(fDBPath);
    fOpen = true;
    fDataFiles = DatenDateien();
    std::vector<TDictionary*> dicts;
    // Tables may share a dictionary, whose schema is written once: three tables from two
    // dictionaries give three header entries and two schema entries.
    for (const auto& d : fDescrs) {
        d->Prepare();
        if (std::find(dicts.begin(), dicts.end(), d->fDictionary) == dicts.end())
            dicts.push_back(d->fDictionary);
    }
    BeginTransaction();
    try {
        WaitIndicator().Init(-1, -1, QStringLiteral("Schemainformation"));
        TExpImpKopf sig;
        Anlegen(sig, DExpImpBase::eaSignatur, 0, QString());
        const QByteArray vorhanden = LiesStrom(sig);
        // Bytes under the signature mean the folder already holds a package. One of the same build
        // is extended, and its entries stay.
        if (!vorhanden.isEmpty()) {
            QBuffer b;
            b.setData(vorhanden);
            b.open(QIODevice::ReadOnly);
            ReadSignature(b);
            if (fBuild != ExImProgrammBuild()) {
                CheckBuild(true);
                // A package of another build is not extended: its entries go with their data.
                TExpImpKopf alle;
                alle.GetPB()->InclStatusFilter({9});
                alle.GetPB()->SetKeyNo(0);
                // Starts again with First after each Remove, because the removed row can no longer
                // serve as the position for Next; the loop ends when no row is left.
                for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->First())
                    alle.GetPB()->Remove();
                // The signature row went with the others, so it is made anew before its bytes are
                // attached.
                Anlegen(sig, DExpImpBase::eaSignatur, 0, QString());
            }
        }
        QBuffer s;
        s.open(QIODevice::WriteOnly);
        WriteSignature(s);
        SchreibeStrom(sig, s.data());
        for (const auto& d : fDescrs) {
            TExpImpKopf h;
            Anlegen(h, DExpImpBase::eaHeader, d->fTable->fId, QString());
            QBuffer m;
            m.open(QIODevice::WriteOnly);
            d->WriteMeta(m, fBaseVersion);
            SchreibeStrom(h, m.data());
        }
        for (TDictionary* dict : dicts) {
            TExpImpKopf c;
            Anlegen(c, DExpImpBase::eaSchema, 0, dict->fName);
            QBuffer m;
            m.open(QIODevice::WriteOnly);
            dict->WriteSchema(m, true);
            SchreibeStrom(c, m.data());
        }
        EndTransaction();
    } catch (...) {
        // The rollback comes before Stop, which closes the database the transaction wrote to; the
        // caller still gets the first exception.
        AbortAnyTransaction();
        Stop();
        throw;
    }
    // Every record written until Stop is read in one state of the books.
    BeginSnapshot();
    // Set only once BeginSnapshot has succeeded, so Stop does not end a snapshot that was never
    // begun.
    fSnapshot = true;
}

// An entry written this way is not marked as a root: import reaches it through a reference or
// through ReadRoot for its table, while ReadAllRoots and CreateNextRec walk the marked ones.
void TExTableMgr::WriteRec(TRecord* rec) { WriteEntry(rec, false, nullptr); }

void TExTableMgr::WriteRoot(TRecord* rec, QIODevice* extra) { WriteEntry(rec, true, extra); }

// The key passed in is not needed, as WriteEntry takes both keys from the record itself.
void TExTableMgr::WritePeer(TRecord* rec, int, const TKeyBuffer&) { WriteRec(rec); }

void TExTableMgr::WriteEntry(TRecord* rec, bool root, QIODevice* extra)
{
    Assert(fOpen, QStringLiteral("TExTableMgr.WriteRec ohne Start"));
    // A record whose table has no descriptor, or which the filter refuses, is left out without a
    // message, also when it is reached as a reference.
    TExImDescr* d = GetDescrForTable(rec->GetTable());
    if (!d || !d->DoFilter(rec))
        return;
    TKeyBuffer pk;
    rec->ExtractToKeyBuffer(0, pk);
    const QString pkText = ExImKeyText(pk);
    // 64 characters hold a key of 32 bytes. A primary key must not be cut, because import turns
    // the text back into the key, so a longer one is reported and the record left out.
    if (pkText.size() > 64) {
        HandleError(std::make_unique<TExImTextError>(
                        QStringLiteral("Schlüssel zu lang für das Paket\r\n%1").arg(rec->IdText())),
                    false, false);
        return;
    }
    // Without a look-up index the primary key's text stands in for the look-up key.
    QString lukText = pkText;
    if (d->fLUKIndex) {
        TKeyBuffer luk;
        rec->ExtractToKeyBuffer(d->fLUKIndex->fNo, luk);
        // Unlike the primary key this text may be cut: a key of 40 bytes gives 80 characters and
        // 64 are kept. ReadRecByLUK has to cut in the same way to find the entry.
        lukText = ExImKeyText(luk).left(64);
    }
    TExpImpKopf k;
    k.Init();
    k.SExportart_Nr(DExpImpBase::eaDaten);
    k.fTable_ID = d->fTable->fId;
    k.SPK(pkText);
    k.SLUK(lukText);
    k.fWurzel = root;
    k.GetPB()->InclStatusFilter({5});
    // The row goes in before the references are followed, which ends cycles: when A refers to B
    // and B back to A, the second insert of A gives status 5 and returns.
    k.GetPB()->Insert();
    // A record appears once per package; one first written as a dependant stays one.
    if (k.GetPB()->status() == 5)
        return;
    ExImZeige(rec);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // Each referenced record handed to the callback becomes an entry of its own before this one's
    // bytes are stored.
    d->WriteRec(rec, b, [this](TRecord* peer, int keyNo, const TKeyBuffer& kb) { WritePeer(peer, keyNo, kb); });
    if (root && extra) {
        // The caller has usually just written to the stream, so it is read from its start. The
        // bytes follow the record with their count in front; without any, a count of 0 is written,
        // and CreateNextRec reads this count back.
        extra->seek(0);
        const QByteArray zusatz = extra->readAll();
        WriteLongintToStream(int32_t(zusatz.size()), b);
        WriteBufferToStream(b, zusatz.constData(), zusatz.size());
    } else {
        WriteLongintToStream(0, b);
    }
    SchreibeStrom(k, b.data());
}

namespace {

// The bytes of an entry, stored back into it when released (nurGeaendert: only when they changed).
class TEintragStrom : public QBuffer {
public:
    TEintragStrom(int32_t id, const QByteArray& bytes, bool nurGeaendert = false) : fId(id), fNurGeaendert(nurGeaendert), fVorher(bytes)
    {
        // setData has no effect on an open QBuffer, so it must come before open.
        setData(bytes);
        open(QIODevice::ReadWrite);
    }
    // The bytes reach the package only here, so the stream has to be released before Stop. The
    // entry is looked up again by its id; if it is gone, the bytes are dropped.
    ~TEintragStrom() override
    {
        if (fNurGeaendert && data() == fVorher)
            return;
        try {
            TExpImpKopf k;
            k.GetPB()->InclStatusFilter({4});
            k.SetKeyID(fId);
            k.GetPB()->Curr();
            if (k.GetPB()->status() == 0)
                SchreibeStrom(k, data());
        } catch (...) {
        }
    }
private:
    int32_t fId;
    bool fNurGeaendert;
    QByteArray fVorher;
};

} // namespace

std::unique_ptr<QIODevice> TExTableMgr::CreateStreamExtra(int16_t eid, const QString& sid)
{
    // -32768 is refused because its negation, 32768, does not fit into 16 bits.
    Assert(fOpen && eid != -32768, QStringLiteral("TExTableMgr.CreateStreamExtra"));
    TExpImpKopf k;
    // The caller's entries are filed under the negated number, so eid 5 becomes table -5;
    // CreateNextRec tells them from records by the sign.
    Suche(k, DExpImpBase::eaDaten, int16_t(-eid), sid);
    if (k.GetPB()->status() != 0) {
        k.Init();
        k.SExportart_Nr(DExpImpBase::eaDaten);
        k.fTable_ID = int16_t(-eid);
        k.SPK(sid);
        k.fWurzel = true;
        k.GetPB()->Insert();
    }
    return std::make_unique<TEintragStrom>(k.fID, LiesStrom(k));
}

void TExTableMgr::WriteOwnProps(TCompWriter& w) const
{
    w.WriteStringProp("DBName", fDBName);
    w.WriteStringProp("DBPath", fDBPath);
}

void TExTableMgr::AddOwnReaders(TCompReader& r, QHash<QString, std::function<void()>>& readers)
{
    // The readers hold r by reference and must not be called after it is gone.
    readers.insert(QStringLiteral("DBName"), [&] { fDBName = r.ReadString(); });
    readers.insert(QStringLiteral("DBPath"), [&] { fDBPath = r.ReadString(); });
}

// May be called repeatedly. Each flag is cleared before the call that belongs to it, so a call
// that throws is not tried again by the destructor.
void TExTableMgr::Stop()
{
    fLeihe.clear();
    // Ended also inside a caller's transaction: left open it would hold every later read in
    // this state. A snapshot the error handling aborted meanwhile is not ended twice.
    if (fSnapshot) {
        fSnapshot = false;
        if (MkDBEngine()->fSnapshotCnt > 0)
            EndSnapshot();
    }
    if (fOpen) {
        fOpen = false;
        DExpImp::CloseDB();
    }
}

void TExTableMgr::Zip(const QString& aFilename)
{
    // The database is closed before its files are packed; fDBPath and fDataFiles outlast Stop. A
    // target "abc" becomes "abc.zds".
    Stop();
    QString target = Absolut(aFilename);
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".zds");
    ExImPacke(target, fDBPath, fDataFiles);
}

namespace {

QString ArbeitsOrdner(const QString& name)
{
    // Clear deletes the folder built here with all its content, so it must not be taken relative
    // to the current folder when no export folder is set.
    if (ProgExportOrdner.isEmpty())
        throw EInOutError(QStringLiteral("Kein Exportordner für %1").arg(name));
    return MitTrenner(QDir(ProgExportOrdner).filePath(name));
}

} // namespace

void TExTableMgr::Clear()
{
    Stop();
    const QString ordner = ArbeitsOrdner(fDBName);
    if (QFileInfo::exists(ordner) && !QDir(ordner).removeRecursively())
        throw EInOutError(QStringLiteral("%1 kann nicht gelöscht werden!").arg(QDir::toNativeSeparators(ordner)));
    fDataFiles.clear();
}

void TExTableMgr::Unzip(const QString& aFilename)
{
    Clear();
    const QString datei = Absolut(aFilename);
    if (!QFileInfo::exists(datei))
        throw EInOutError(QStringLiteral("Datei %1 nicht gefunden!").arg(QDir::toNativeSeparators(datei)));
    fDBPath = ArbeitsOrdner(fDBName);
    if (!QDir().mkpath(fDBPath))
        throw EInOutError(QStringLiteral("%1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(fDBPath)));
    // Opened only to learn the file names, and closed again before UnzipFile writes into the
    // folder.
    DExpImp::OpenDB(fDBPath);
    fDataFiles = DatenDateien();
    DExpImp::CloseDB();
    UnzipFile(datei, fDBPath, false);
}

// ---------------------------------------------------------------- import

void TImTableMgr::Zip(const QString& aFilename)
{
    // Closes the database without calling Stop: the files to be packed may lie in the temporary
    // folder, which Stop would delete first.
    fLeihe.clear();
    if (fOpen) {
        fOpen = false;
        DExpImp::CloseDB();
    }
    ExImPacke(Absolut(aFilename), fDBPath, fDataFiles);
}

TImTableMgr::~TImTableMgr()
{
    try {
        Stop();
    } catch (...) {
    }
}

void TImTableMgr::Stop()
{
    fLeihe.clear();
    fSecPassInfos.clear();
    fThirdPassInfos.clear();
    fLookUpList.clear();
    fCycleList.clear();
    // The descriptors come from the package and are read anew by Start, whereas on export the
    // caller adds them and Stop keeps them.
    fDescrs.clear();
    fML.reset();
    if (fOpen) {
        fOpen = false;
        DExpImp::CloseDB();
    }
    // Deletes the unpacked files, so it comes after the database is closed.
    fTmpDir.reset();
}

// aFilename is a zip package, or with isZipFile false the folder of an unpacked one. On any error
// the half-read state is dropped by Stop before the exception goes on.
void TImTableMgr::Start(const QString& aFilename, bool isZipFile)
{
    Stop();
    fNaechsteWurzel = 0;
    try {
        if (isZipFile) {
            const QString datei = Absolut(aFilename);
            if (!QFileInfo::exists(datei))
                throw EInOutError(QStringLiteral("Datei %1 nicht gefunden!").arg(QDir::toNativeSeparators(datei)));
            // A folder of its own for the unpacked package; only its two data files are read.
            fTmpDir = std::make_unique<QTemporaryDir>();
            if (!fTmpDir->isValid())
                throw EInOutError(QStringLiteral("Temporärer Ordner kann nicht angelegt werden"));
            fDBPath = MitTrenner(fTmpDir->path());
            DExpImp::OpenDB(fDBPath);
            fDataFiles = DatenDateien();
            DExpImp::CloseDB();
            UnzipFile(datei, fDBPath, false);
        } else {
            fDBPath = MitTrenner(aFilename);
        }
        DExpImp::OpenDB(fDBPath);
        fOpen = true;
        fDataFiles = DatenDateien();
        WaitIndicator().Init(-1, -1, QStringLiteral("Schemainformation"));
        TExpImpKopf sig;
        Suche(sig, DExpImpBase::eaSignatur, 0, QString());
        if (sig.GetPB()->status() != 0)
            throw EReadError(QStringLiteral("Das Paket enthält keine Signatur"));
        {
            QBuffer b;
            b.setData(LiesStrom(sig));
            b.open(QIODevice::ReadOnly);
            ReadSignature(b);
        }
        CheckBuild(false);
        fML = std::make_unique<TMetaTransList>();
        TExpImpKopf e;
        e.GetPB()->InclStatusFilter({4, 9});
        e.SetKeyExportartTableIDPK(DExpImpBase::eaSchema, 0, QString());
        // Goes to the first entry at or after the key; with an empty name that is the first schema
        // entry, and the loop ends where the kind changes. The schemas are read before the headers
        // because ReadMeta needs the finished fML.
        e.GetPB()->Get(9);
        for (; e.GetPB()->status() == 0 && e.LExportart_Nr() == DExpImpBase::eaSchema; e.GetPB()->Next()) {
            auto t = std::make_unique<TMetaTranslator>(Dictionaries()->GetDictByName(e.LPK()));
            QBuffer b;
            b.setData(LiesStrom(e));
            b.open(QIODevice::ReadOnly);
            t->Read(b);
            fML->fMetaTrans.push_back(std::move(t));
        }
        TExpImpKopf h;
        h.GetPB()->InclStatusFilter({4, 9});
        // -32768 is the smallest 16-bit table id, so the walk begins at the first header whatever
        // its id.
        h.SetKeyExportartTableIDPK(DExpImpBase::eaHeader, -32768, QString());
        h.GetPB()->Get(9);
        for (; h.GetPB()->status() == 0 && h.LExportart_Nr() == DExpImpBase::eaHeader; h.GetPB()->Next()) {
            auto d = std::make_unique<TExImDescr>(this);
            QBuffer b;
            b.setData(LiesStrom(h));
            b.open(QIODevice::ReadOnly);
            d->ReadMeta(b, *fML, fBaseVersion);
            // A descriptor left without a table is dropped, so DescrForOldId does not find its id
            // and the entries of that table are passed over.
            if (d->fTable)
                fDescrs.push_back(std::move(d));
        }
    } catch (...) {
        Stop();
        throw;
    }
}

// Entries carry the table ids of the exporting program, so they are matched by fOldTableId and not
// by the id the table has here. Null means the table is not taken.
TExImDescr* TImTableMgr::DescrForOldId(int16_t id) const
{
    for (const auto& d : fDescrs)
        if (d->fOldTableId == id)
            return d.get();
    return nullptr;
}

// With a target the caller's record is filled and stays with the caller; without one a record is
// made for this call only. The result says whether the record was written.
bool TImTableMgr::ImportEntry(TExpImpKopf& entry, TExImDescr* d, TRecord* target)
{
    std::unique_ptr<TRecord> own;
    TRecord* rec = target;
    if (!rec) {
        own.reset(ExImNewRecord(d->fTable));
        rec = own.get();
    }
    std::unique_ptr<TRecord> scratch(ExImNewRecord(d->fTable));
    QBuffer b;
    b.setData(LiesStrom(entry));
    b.open(QIODevice::ReadOnly);
    // A record pulled in while another one reads its references has pass entries of its own.
    TPassInfo aussen2 = std::move(fPending2), aussen3 = std::move(fPending3);
    fPending2 = TPassInfo();
    fPending3 = TPassInfo();
    // A target may still hold the values of an earlier look-up, which must not mix with those of
    // the package.
    Leeren(rec);
    d->ReadFields(rec, b);
    // Older packages are read without this block; the stream has no marks between its parts, so
    // the order of the reads has to stay.
    if (fBaseVersion >= 7)
        d->ReadProps(rec, b);
    // fCycleTop marks how much of fCycleList belongs to the levels above. If root A refers to B
    // and B to C, the list grows to [B] and [B, C] with tops 1 and 2, so a reference from C back
    // to B is seen as running. On the way out, resize drops what this entry's references added.
    const size_t top = fCycleTop;
    fCycleTop = fCycleList.size();
    d->ReadRels(rec, b, [this](TRecord* r, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB) { return ReadPeer(r, keyNo, luKB, pkKB); });
    fCycleList.resize(fCycleTop);
    fCycleTop = top;
    if (fonAfterReadFields)
        fonAfterReadFields(this, rec);
    const bool ok = WriteImported(d, rec, scratch.get());
    fPending2 = std::move(aussen2);
    fPending3 = std::move(aussen3);
    return ok;
}

// pk is the key from the exporting books and serves only to find the entry. False also means that
// the package has no such entry.
bool TImTableMgr::ReadRecByPK(TRecord* rec, const TKeyBuffer& pk)
{
    TExImDescr* d = GetDescrForTable(rec->GetTable());
    if (!d)
        return false;
    TExpImpKopf e;
    Suche(e, DExpImpBase::eaDaten, d->fOldTableId, ExImKeyText(pk));
    if (e.GetPB()->status() != 0)
        return false;
    fLookUpList.insert({KeyBufferBytes(pk), d->fTable});
    return ImportEntry(e, d, rec);
}

bool TImTableMgr::ReadRecByLUK(TRecord* rec, const TKeyBuffer& luk)
{
    TExImDescr* d = GetDescrForTable(rec->GetTable());
    if (!d)
        return false;
    TExpImpKopf e;
    e.GetPB()->InclStatusFilter({4, 9});
    e.SetKeyExportartTableIDLUK(DExpImpBase::eaDaten, d->fOldTableId, ExImKeyText(luk).left(64));
    e.GetPB()->Curr();
    if (e.GetPB()->status() != 0)
        return false;
    TKeyBuffer pk;
    // fLookUpList is kept by primary key on both ways in, so the key is taken back from the
    // entry's text.
    SetKeyBufferBytes(pk, QByteArray::fromHex(e.LPK().toLatin1()));
    fLookUpList.insert({KeyBufferBytes(pk), d->fTable});
    return ImportEntry(e, d, rec);
}

// Prefers the package's state of a record to the one already in the books: it is imported on the
// first reference and then looked up again. When the package does not hold it, an existing record
// will do; false means that neither has it.
bool TImTableMgr::ReadPeer(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB)
{
    // LookUpRecord takes the key and its number by reference, so both are kept for the second
    // look-up.
    const TKeyBuffer luk = luKB;
    int k = keyNo;
    bool found = LookUpRecord(rec, k, luKB);
    const TEintrag eintrag {KeyBufferBytes(pkKB), rec->GetTable()};
    // Only the part below fCycleTop counts; importing an entry found there again would run in
    // circles.
    const bool aufStapel = std::find(fCycleList.begin(), fCycleList.begin() + std::ptrdiff_t(fCycleTop), eintrag)
        != fCycleList.begin() + std::ptrdiff_t(fCycleTop);
    if ((found && fLookUpList.count(eintrag)) || aufStapel)
        return found;
    fCycleList.push_back(eintrag);
    fLookUpList.insert(eintrag);
    const bool importiert = ReadRecByPK(rec, pkKB);
    if (!importiert && !found)
        return false;
    // The record now stands as written; it is found again by its look-up key.
    luKB = luk;
    k = keyNo;
    return LookUpRecord(rec, k, luKB);
}

// Creates nothing on import: the caller gets null when the package has no such entry.
std::unique_ptr<QIODevice> TImTableMgr::CreateStreamExtra(int16_t eid, const QString& sid)
{
    TExpImpKopf k;
    Suche(k, DExpImpBase::eaDaten, int16_t(-eid), sid);
    if (k.GetPB()->status() != 0)
        return nullptr;
    return std::make_unique<TEintragStrom>(k.fID, LiesStrom(k), true);
}

// Gives one root per call, not yet written, and the caller owns it; only the records it refers to
// are imported here. At the end ok is false and the result null. Roots passed over because of
// lookForClass are not offered again before the next Start.
TRecord* TImTableMgr::CreateNextRec(bool& ok, QIODevice* extra, const TRecordClassInfo* lookForClass)
{
    ok = false;
    TExpImpKopf e;
    e.GetPB()->InclStatusFilter({4, 9});
    e.SetKeyExportartWurzelID(DExpImpBase::eaDaten, true, fNaechsteWurzel);
    e.GetPB()->Get(9);
    TExImDescr* d = nullptr;
    for (; e.GetPB()->status() == 0 && e.LExportart_Nr() == DExpImpBase::eaDaten && e.fWurzel; e.GetPB()->Next()) {
        // Set before any skipping, so the next call begins behind this root: after id 3 the search
        // starts at 4 and may find 7.
        fNaechsteWurzel = e.fID + 1;
        // The caller's own entries carry no record.
        if (e.fTable_ID < 0)
            continue;
        d = DescrForOldId(e.fTable_ID);
        if (lookForClass && (!d || !d->fRecordClass->InheritsFrom(lookForClass))) {
            // Without the reset, a walk ending on a skipped entry would leave its descriptor
            // behind in d.
            d = nullptr;
            continue;
        }
        break;
    }
    if (!d || e.GetPB()->status() != 0)
        return nullptr;
    ok = true;
    std::unique_ptr<TRecord> rec(ExImNewRecord(d->fTable));
    QBuffer b;
    b.setData(LiesStrom(e));
    b.open(QIODevice::ReadOnly);
    Lauf([&] {
        d->ReadFields(rec.get(), b);
        if (fBaseVersion >= 7)
            d->ReadProps(rec.get(), b);
        d->ReadRels(rec.get(), b, [this](TRecord* r, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB) {
            return ReadPeer(r, keyNo, luKB, pkKB);
        });
    });
    if (extra) {
        extra->seek(0);
        // New bytes would only overwrite the beginning of older, longer content, so the buffer is
        // emptied first.
        if (auto* puffer = dynamic_cast<QBuffer*>(extra))
            puffer->buffer().clear();
        if (!b.atEnd()) {
            const int32_t n = ReadLongintFromStream(b);
            // The count comes from the package and is checked against what is left before it is
            // used.
            if (n < 0 || n > b.bytesAvailable())
                throw EReadError(QStringLiteral("Paket beschädigt: Zusatzdaten"));
            extra->write(b.read(n));
        }
        extra->seek(0);
    }
    // The record is handed out unwritten, so its open references are dropped instead of being
    // worked off in a later pass.
    fPending2 = TPassInfo();
    fPending3 = TPassInfo();
    fSecPassInfos.clear();
    fThirdPassInfos.clear();
    TKeyBuffer pk;
    SetKeyBufferBytes(pk, QByteArray::fromHex(e.LPK().toLatin1()));
    // Marks the root as taken, so a later ReadAllRoots on the same package passes it over.
    fLookUpList.insert({KeyBufferBytes(pk), d->fTable});
    return rec.release();
}

// The list is emptied after use, since ReadAllRoots calls this once per root and each begins with
// its own open references.
void TImTableMgr::DoSecondPass()
{
    ProcessPassInfos(fSecPassInfos);
    fSecPassInfos.clear();
    // Optional references the package could not resolve stay empty.
    fThirdPassInfos.clear();
}

// The frame of every import run: one transaction around the steps, rolled back when they throw.
// fLookUpList is not cleared, so an entry taken in one run is not imported by the next.
void TImTableMgr::Lauf(const std::function<void()>& schritte)
{
    Assert(fOpen, QStringLiteral("TImTableMgr ohne Start"));
    TWaitScope wait;
    TLeiheEnde leiheEnde {this};
    fGeschrieben = false;
    fUnerwartet = false;
    fCycleList.clear();
    fCycleTop = 0;
    fSecPassInfos.clear();
    fThirdPassInfos.clear();
    // Only errors of this run count: with 2 before and 2 after it is committed, with 3 after it is
    // rolled back.
    const int fehlerVorher = fNonRecoverableErrorCount;
    BeginTransaction();
    try {
        schritte();
    } catch (...) {
        AbortAnyTransaction();
        throw;
    }
    fGeschrieben = BeendeLauf(fehlerVorher);
}

void TImTableMgr::ReadAllRoots()
{
    Lauf([this] {
        TExpImpKopf e;
        e.GetPB()->InclStatusFilter({4, 9});
        // Walks the entries marked as roots; the others come in only through references.
        e.SetKeyExportartWurzelID(DExpImpBase::eaDaten, true, 0);
        e.GetPB()->Get(9);
        for (; e.GetPB()->status() == 0 && e.LExportart_Nr() == DExpImpBase::eaDaten && e.fWurzel; e.GetPB()->Next()) {
            TExImDescr* d = DescrForOldId(e.fTable_ID);
            if (!d)
                continue;
            WaitIndicator().Init(-1, -1, QStringLiteral("Importiere: ") + d->fTable->fName);
            TKeyBuffer pk;
            SetKeyBufferBytes(pk, QByteArray::fromHex(e.LPK().toLatin1()));
            // A root another root referred to came in with it already.
            if (!fLookUpList.insert({KeyBufferBytes(pk), d->fTable}).second)
                continue;
            fCycleList.clear();
            fCycleTop = 0;
            ImportEntry(e, d, nullptr);
            DoSecondPass();
            // Ends the reading only; BeendeLauf still decides about the transaction.
            if (fUnerwartet)
                break;
        }
    });
}

// Takes every entry of the class's table, marked as a root or not. A table without a descriptor is
// passed over quietly, and no run begins.
void TImTableMgr::ReadRoot(const TRecordClassInfo* rc)
{
    TExImDescr* d = GetDescrForTable(rc->GetTable());
    if (!d)
        return;
    Lauf([this, d] {
        WaitIndicator().Init(-1, -1, QStringLiteral("Importiere: ") + d->fTable->fName);
        TExpImpKopf e;
        e.GetPB()->InclStatusFilter({4, 9});
        e.SetKeyExportartTableIDPK(DExpImpBase::eaDaten, d->fOldTableId, QString());
        e.GetPB()->Get(9);
        for (; e.GetPB()->status() == 0 && e.LExportart_Nr() == DExpImpBase::eaDaten && e.fTable_ID == d->fOldTableId;
             e.GetPB()->Next()) {
            TKeyBuffer pk;
            SetKeyBufferBytes(pk, QByteArray::fromHex(e.LPK().toLatin1()));
            const TEintrag eintrag {KeyBufferBytes(pk), d->fTable};
            if (fLookUpList.count(eintrag))
                continue;
            fLookUpList.insert(eintrag);
            ImportEntry(e, d, nullptr);
            if (fUnerwartet)
                break;
        }
        // Runs once after the whole table, so a record may refer to one that was read after it.
        DoSecondPass();
    });
}
