#include "plugins/mirrax/core/RepStore.h"

#include "plugins/mirrax/core/DReplication.h"

#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "datamodel/services/InTransaction.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/CompressionStreams.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace DReplicationKl;

namespace {

std::atomic<int32_t> gTempCounter {-1};

QString OsText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The header of ID re-read by its key; false when it is gone.
bool ReadHeader(TTransaction& t, int32_t id)
{
    t.GetPB()->SetStatusFilter({4, 9});
    t.SetKeyID(id);
    t.GetPB()->Curr();
    return t.GetPB()->status() == 0;
}

// Waits while the window keeps answering.
void ResponsiveWait(int ms)
{
    for (; ms > 0; ms -= 100) {
        UiServices().ProcessMessages();
        UiServices().Sleep(qMin(ms, 100));
    }
}

} // namespace

namespace RepFormat {

QString Hex8(int32_t value) { return QStringLiteral("%1").arg(uint32_t(value), 8, 16, QLatin1Char('0')).toUpper(); }

} // namespace RepFormat

// ---------------------------------------------------------------- time-out thread

TTimeoutThread::TTimeoutThread(QObject* parent) : QThread(parent) { }

TTimeoutThread::~TTimeoutThread()
{
    {
        std::lock_guard lock(fMutex);
        fTerminated = true;
        fWaitMS = 0;
        fTxID = 0;
        fSignalled = true;
    }
    fEvent.notify_all();
    wait();
}

void TTimeoutThread::WaitForTimeOut(int ms, int32_t txID)
{
    {
        std::lock_guard lock(fMutex);
        fWaitMS = ms;
        fTxID = txID;
        fSignalled = true;
    }
    fEvent.notify_all();
    if (ms > 0 && !isRunning())
        start();
}

void TTimeoutThread::run()
{
    std::unique_lock lock(fMutex);
    while (!fTerminated) {
        bool timedOut = false;
        while (fWaitMS > 0 && !fTerminated) {
            const int ms = fWaitMS;
            fWaitMS = 0;
            fSignalled = false;
            // A new wait sets the event and so starts over with its own length.
            timedOut = !fEvent.wait_for(lock, std::chrono::milliseconds(ms), [this] { return fSignalled; });
        }
        if (!fTerminated && timedOut && fTxID > 0) {
            const int32_t tx = fTxID;
            lock.unlock();
            Report(tx);
            lock.lock();
        }
        fEvent.wait(lock, [this] { return fTerminated || fWaitMS > 0; });
    }
}

void TTimeoutThread::Report(int32_t txID)
{
    // Queued to the object, which lives on the main thread: a report still pending when the
    // object goes is dropped with it, and the commit runs on the main thread.
    QMetaObject::invokeMethod(
        this,
        [this, txID] {
            if (onTimeOut)
                onTimeOut(this, txID);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- store

TRepStore::TRepStore()
{
    if (!DReplication::IsOpen())
        throw Exception(QStringLiteral("Die Replikationsdatenbank ist nicht geöffnet."));
    fTransHeader = std::make_unique<TTransaction>();
    fTransHeader->GetPB()->SetStatusFilter({9});
    fNewest = std::make_unique<TTransaction>();
    TSubscriber walk;
    walk.GetPB()->SetStatusFilter({4, 9});
    for (walk.GetPB()->First(); walk.GetPB()->status() == 0; walk.GetPB()->Next()) {
        auto s = std::make_unique<TSubscriber>();
        s->GetPB()->SetStatusFilter({4, 9});
        s->SetKeyID(walk.fID);
        s->GetPB()->Curr();
        auto p = std::make_unique<TSubscriberProgress>();
        p->GetPB()->SetStatusFilter({4, 9});
        p->SetKeySubscriberID(walk.fID);
        p->GetPB()->Curr();
        if (p->GetPB()->status() != 0) {
            p->Init();
            p->fSubscriber_ID = walk.fID;
        }
        fSubscribers.push_back(std::move(s));
        fSubsProgress.push_back(std::move(p));
    }
    fNoTransTOThread = std::make_unique<TTimeoutThread>();
    fNoTransTOThread->onTimeOut = [this](TTimeoutThread*, int32_t txID) { OnTimeOut(txID); };
}

TRepStore::~TRepStore()
{
    try {
        Commit();
    } catch (const std::exception& e) {
        TLogHeader::GlobalLog().AddData(TDateTime::Now(), QString::fromUtf8(e.what()));
    }
    ReleaseCompressor();
    fNoTransTOThread.reset();
}

namespace {
// The file is made as durable as the engine makes the commit of the header row that names it:
// with the engine told not to sync (MKENGINE_SYNC=0, kill tests) neither is sure to be on disk.
bool SyncWanted()
{
    static const bool wanted = !qgetenv("MKENGINE_SYNC").startsWith('0');
    return wanted;
}
} // namespace

QString TRepStore::MakeTXName(int32_t transID) { return QStringLiteral("T#") + RepFormat::Hex8(transID); }

QString TRepStore::MakeFilepath(int32_t transID, bool finalName)
{
    const QString name = finalName ? RepFormat::Hex8(transID) + QStringLiteral(".ztx")
                                   : RepFormat::Hex8(transID) + u'-' + RepFormat::Hex8(gTempCounter) + QStringLiteral(".tmp");
    return DReplication::OpenFolder() + name;
}

int32_t TRepStore::TempCounter() { return gTempCounter; }

void TRepStore::SetTempCounter(int32_t value) { gTempCounter = value; }

QIODevice* TRepStore::stream() const
{
    if (fCompressor)
        return fCompressor.get();
    return fReadStream.get();
}

void TRepStore::ReleaseCompressor() { fCompressor.reset(); }

void TRepStore::NewTransaction(int16_t build, bool implicit, TContentKind ck)
{
    // At most one transaction is open per store: the one before is finished (or discarded).
    if (fTransHeader->fID != 0)
        Commit();
    ReleaseCompressor();

    TTransaction& h = *fTransHeader;
    const TDateTime now = TDateTime::Now();
    h.Init();
    h.fID = 0;
    h.SDate(now);
    h.STime(now);
    h.fUser_ID = ~int32_t(CurrentUserID);
    h.GetPB()->Insert();

    ++gTempCounter;
    QFile::remove(MakeFilepath(true));
    const QString temp = MakeFilepath(false);
    auto file = std::make_unique<QFile>(temp);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(temp, file->errorString()));
    // The writer's lock tells the readers that this transaction is alive.
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht gesperrt werden. %2").arg(temp, OsText(err)));
    }
    WriteBufferToStream(*file, RepFormat::MarkerOpen.constData(), RepFormat::MarkerSize);
    WriteSmallintToStream(build, *file);
    WriteByteToStream(uint8_t(ck), *file);
    if (!file->flush())
        throw EWriteError(QStringLiteral("Datei %1: %2").arg(temp, file->errorString()));
    fCurrStream = std::move(file);
    fCompressor = std::make_unique<TCompressionStream>(*fCurrStream, cfBzip2);
    fWritten = 0;
    if (implicit)
        fNoTransTOThread->WaitForTimeOut(ImplicitTimeOutMS, h.fID);
}

void TRepStore::WriteChange(const QString& dictName, int16_t tableID, uint8_t op, const QByteArray& data)
{
    if (!fCompressor)
        throw Exception(QStringLiteral("Keine Replikationstransaktion geöffnet."));
    QByteArray entry;
    QBuffer b(&entry);
    b.open(QIODevice::WriteOnly);
    WriteStringToStreamLen(dictName, b);
    WriteSmallintToStream(tableID, b);
    WriteByteToStream(op, b);
    WriteLongintToStream(int32_t(data.size()), b);
    WriteBufferToStream(b, data.constData(), data.size());
    WriteBufferToStream(*fCompressor, entry.constData(), entry.size());
    fWritten += entry.size();
}

void TRepStore::WriteBody(const char* data, qint64 len)
{
    if (!fCompressor)
        throw Exception(QStringLiteral("Keine Replikationstransaktion geöffnet."));
    WriteBufferToStream(*fCompressor, data, len);
    fWritten += len;
}

void TRepStore::Finish()
{
    if (!TransactionActive())
        fNoTransTOThread->WaitForTimeOut(0, 0);
    // The body is complete before the marker says so.
    fCompressor->Finish();
    ReleaseCompressor();
    QFile& f = *fCurrStream;
    const QString temp = f.fileName();
    if (!f.seek(0))
        throw EWriteError(QStringLiteral("Datei %1: %2").arg(temp, f.errorString()));
    WriteBufferToStream(f, RepFormat::MarkerDone.constData(), RepFormat::MarkerSize);
    if (!f.flush() || (SyncWanted() && ::fdatasync(f.handle()) != 0)) {
        const int err = errno;
        throw EOSError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(temp, OsText(err)));
    }
    // Renamed while the writer's lock is still held: a reader never meets the final file before
    // it is closed.
    const QString final = MakeFilepath(fTransHeader->fID, true);
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(final).constData()) != 0) {
        const int err = errno;
        throw EOSError(QStringLiteral("Datei %1 kann nicht in %2 umbenannt werden. %3").arg(temp, final, OsText(err)));
    }
    f.close();
    fCurrStream.reset();
}

void TRepStore::Commit()
{
    TTransaction& h = *fTransHeader;
    const int32_t id = h.fID;
    h.fUser_ID = CurrentUserID;
    if (!fCompressor || fWritten == 0) {
        ReleaseCompressor();
        if (fCurrStream) {
            const QString temp = fCurrStream->fileName();
            fCurrStream->close();
            fCurrStream.reset();
            if (id != 0)
                QFile::remove(temp);
        }
        if (id != 0) {
            if (!TransactionActive())
                fNoTransTOThread->WaitForTimeOut(0, 0);
            TTransaction gone;
            if (ReadHeader(gone, id))
                gone.GetPB()->Remove();
        }
    } else {
        Finish();
        TTransaction upd;
        if (ReadHeader(upd, id)) {
            upd.fUser_ID = CurrentUserID;
            upd.GetPB()->Update();
        }
    }
    h.ClearID();
}

void TRepStore::AbortTransaction()
{
    TTransaction& h = *fTransHeader;
    if (fCurrStream) {
        ReleaseCompressor();
        const QString temp = fCurrStream->fileName();
        fCurrStream->resize(0);
        fCurrStream->close();
        fCurrStream.reset();
        QFile::remove(temp);
    } else if (h.fID != 0) {
        QFile::remove(MakeFilepath(h.fID, true));
    }
    fWritten = 0;
    h.ClearID();
    h.fUser_ID = CurrentUserID;
}

void TRepStore::OnTimeOut(int32_t txID)
{
    if (fTransHeader->fID != txID || fTransHeader->fUser_ID >= 0)
        return;
    try {
        Commit();
    } catch (const std::exception& e) {
        // Nobody waits for this commit: the failure goes to the log, the file away.
        TLogHeader::GlobalLog().AddData(TDateTime::Now(), MakeTXName(txID) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        AbortTransaction();
    }
}

void TRepStore::Clear()
{
    // Only the file a lookup opened: a transaction being written ends through Commit or Abort.
    fReadStream.reset();
}

bool TRepStore::AnyTempFile(int32_t transID)
{
    const QString folder = DReplication::OpenFolder();
    return !QDir(folder).entryList({RepFormat::Hex8(transID) + QStringLiteral("-*.tmp")}, QDir::Files).isEmpty();
}

bool TRepStore::WriterAlive(int32_t transID)
{
    // The writer holds its lock from the creation of the temporary file until the final file,
    // renamed under the lock, is closed.
    const QString folder = DReplication::OpenFolder();
    QStringList names = QDir(folder).entryList({RepFormat::Hex8(transID) + QStringLiteral("-*.tmp")}, QDir::Files);
    names << RepFormat::Hex8(transID) + QStringLiteral(".ztx");
    for (const QString& name : names) {
        const int fd = ::open(QFile::encodeName(folder + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (locked)
            return true;
    }
    return false;
}

void TRepStore::DeclareDead(int32_t transID, int32_t user)
{
    const QString final = MakeFilepath(transID, true);
    if (QFileInfo::exists(final)) {
        // The writer finished its file and died before its header said so: the file ships.
        RunInOpenOrOwnTransaction([&] {
            TTransaction t;
            t.GetPB()->SetStatusFilter({4, 9, 80, 17, 84, 85});
            t.SetKeyID(transID);
            t.GetPB()->Curr();
            if (t.GetPB()->status() == 0) {
                t.fUser_ID = user;
                t.GetPB()->Update();
            }
        });
        return;
    }
    // The changes of a writer that died before finishing its file are lost to replication: the
    // header goes and every subscriber is asked for a full copy, so none of them silently misses them.
    TLogHeader::GlobalLog().AddData(
        TDateTime::Now(), QStringLiteral("Replikation: Transaktion %1 wurde nicht abgeschlossen (Schreiber beendet). "
                                         "Die Abonnenten erhalten eine neue Initialisierung.")
                              .arg(MakeTXName(transID)));
    const QString folder = DReplication::OpenFolder();
    for (const QString& name : QDir(folder).entryList({RepFormat::Hex8(transID) + QStringLiteral("-*.tmp")}, QDir::Files))
        QFile::remove(folder + name);
    RunInOpenOrOwnTransaction([&] {
        TTransaction t;
        if (ReadHeader(t, transID))
            t.GetPB()->Remove();
        for (auto& s : fSubscribers) {
            TSubscriber r;
            r.GetPB()->SetStatusFilter({4, 9});
            r.SetKeyID(s->fID);
            r.GetPB()->Curr();
            if (r.GetPB()->status() != 0)
                continue;
            r.fBootstrap = true;
            r.GetPB()->Update();
            s->fBootstrap = true;
        }
    });
}

bool TRepStore::LookupTransaction(int32_t& transID)
{
    Clear();
    TTransaction t;
    t.GetPB()->SetStatusFilter({4, 9});
    t.SetKeyID(transID);
    t.GetPB()->Get(9);
    if (t.GetPB()->status() != 0)
        return false;
    if (t.fUser_ID >= 0) {
        transID = t.fID;
        const QString final = MakeFilepath(t.fID, true);
        auto file = std::make_unique<QFile>(final);
        if (!file->open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(final, file->errorString()));
        // Readers share; a writer still holding the file keeps it blocked.
        if (::flock(file->handle(), LOCK_SH | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK)
                return false;
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(final, OsText(err)));
        }
        fReadStream = std::move(file);
        return true;
    }
    // An open header: dead only when no living writer holds its file. A finished final file
    // nobody holds is the writer's last word; a writer's lock is taken right after its temporary
    // file is created, so an unlocked one is looked at twice; a header without any file yet
    // gets the grace of the wait.
    const int32_t id = t.fID;
    const int32_t user = ~t.fUser_ID;
    if (WriterAlive(id))
        return false;
    if (!QFileInfo::exists(MakeFilepath(id, true)))
        ResponsiveWait(AnyTempFile(id) ? 200 : DeadWaitMS);
    if (!ReadHeader(t, id) || t.fUser_ID >= 0 || WriterAlive(id))
        return false;
    DeclareDead(id, user);
    return false;
}

TTransaction* TRepStore::transaction()
{
    TTransaction& t = *fNewest;
    t.GetPB()->SetStatusFilter({4, 9});
    t.GetPB()->SetKeyNo(0);
    t.GetPB()->Last();
    if (t.GetPB()->status() != 0)
        return nullptr;
    if (t.fUser_ID < 0) {
        t.GetPB()->Prev();
        if (t.GetPB()->status() != 0)
            return nullptr;
    }
    return &t;
}

void TRepStore::SubscriberTransSent(int i, int32_t transID, int32_t messageID)
{
    TSubscriberProgress& p = *fSubsProgress.at(size_t(i));
    TSubscriberProgress r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeySubscriberID(p.fSubscriber_ID);
    r.GetPB()->Curr();
    const bool exists = r.GetPB()->status() == 0;
    if (!exists) {
        r.Init();
        r.fSubscriber_ID = p.fSubscriber_ID;
    }
    if (transID > 0)
        r.fSent_Transaction_ID = transID;
    // A full copy holds everything up to it: nothing before it waits for an acknowledgement.
    if (messageID == 0 && transID > 0)
        r.fAck_Transaction_ID = transID;
    r.fMessageCount = messageID;
    exists ? r.GetPB()->Update() : r.GetPB()->Insert();
    p.fSent_Transaction_ID = r.fSent_Transaction_ID;
    p.fAck_Transaction_ID = r.fAck_Transaction_ID;
    p.fMessageCount = r.fMessageCount;
    if (messageID == 0) {
        TSubscriber& s = *fSubscribers.at(size_t(i));
        TSubscriber u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyID(s.fID);
        u.GetPB()->Curr();
        if (u.GetPB()->status() == 0) {
            u.fBootstrap = false;
            u.SLastBootstrap(TDateTime::Today());
            u.GetPB()->Update();
        }
        s.fBootstrap = false;
        s.SLastBootstrap(TDateTime::Today());
    }
}

bool TRepStore::SubscriberTransAcked(int i, int32_t transID)
{
    TSubscriberProgress& p = *fSubsProgress.at(size_t(i));
    // Nobody acknowledges what was never sent, and an old answer takes nothing back.
    transID = qMin(transID, p.fSent_Transaction_ID);
    if (transID <= p.fAck_Transaction_ID)
        return false;
    TSubscriberProgress r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeySubscriberID(p.fSubscriber_ID);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return false;
    r.fAck_Transaction_ID = transID;
    r.GetPB()->Update();
    p.fAck_Transaction_ID = transID;
    return true;
}
