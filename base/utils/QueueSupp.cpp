/*
 * Stores messages as files and moves them between states by renaming alone. Sending writes a
 * hidden temporary file and renames it to a .msg name; receiving renames that to a claim carrying
 * the process id, which is later deleted or renamed back. The streams sit on top: a sender
 * collects bytes and sends them on Commit, a receiver claims one message in its constructor and
 * settles it with Commit or Abort. A claim left unsettled goes back to the queue in the
 * destructor. The queue root and the name counter are shared by the whole process, under a mutex
 * and as an atomic.
 */
#include "base/utils/QueueSupp.h"

#include "base/utils/PelkitStrUtils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <signal.h>
#include <unistd.h>

namespace {

QMutex g_rootLock;
QString g_root;
// Shared by message names and claim names, so two threads of one process never build the same
// name.
std::atomic<quint64> g_counter{0};

const QByteArray kMagic("QKMSG1\n");

void put(QByteArray& b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Moves pos only on success, and checks the remaining length first, so a truncated file ends in
// false instead of a read past the end.
bool take(const QByteArray& b, qsizetype& pos, int bytes, quint64& v)
{
    if (b.size() - pos < bytes)
        return false;
    v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= quint64(uint8_t(b[pos + i])) << (8 * i);
    pos += bytes;
    return true;
}

QByteArray encode(const TQueueMessage& m)
{
    QByteArray b = kMagic;
    put(b, quint64(m.Delivery), 1);
    put(b, quint64(m.MaxTimeToReachQueue), 4);
    put(b, quint64(m.Ack), 1);
    put(b, quint64(m.Journal), 1);
    const QByteArray label = m.Label.toUtf8();
    put(b, quint64(label.size()), 4);
    b.append(label);
    put(b, quint64(m.Body.size()), 8);
    b.append(m.Body);
    return b;
}

// On false, m may already hold some of the fields, so callers must not use it then.
bool decode(const QByteArray& b, TQueueMessage& m)
{
    if (!b.startsWith(kMagic))
        return false;
    qsizetype pos = kMagic.size();
    quint64 v = 0;
    if (!take(b, pos, 1, v)) return false;
    m.Delivery = int(v);
    if (!take(b, pos, 4, v)) return false;
    m.MaxTimeToReachQueue = int(v);
    if (!take(b, pos, 1, v)) return false;
    m.Ack = int(v);
    if (!take(b, pos, 1, v)) return false;
    m.Journal = int(v);
    // take has already moved pos past the length field, so the comparison covers just the bytes
    // that follow it.
    if (!take(b, pos, 4, v) || quint64(b.size() - pos) < v) return false;
    m.Label = QString::fromUtf8(b.mid(pos, qsizetype(v)));
    pos += qsizetype(v);
    // The body must fill the rest of the file exactly; both missing and surplus bytes make the
    // message count as damaged.
    if (!take(b, pos, 8, v) || quint64(b.size() - pos) != v) return false;
    m.Body = b.mid(pos);
    m.BodyIsText = false;
    return true;
}

// Signal 0 delivers nothing and merely tests for the process; EPERM means it exists but belongs to
// another user. The pid > 0 test matters because kill treats zero and negative numbers as process
// groups.
bool processAlive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// Claims look like "<message>.rcv.<pid>.<n>".
void returnOrphanedClaims(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.rcv.*")}, QDir::Files)) {
        const QStringList parts = name.split(u'.');
        if (parts.size() < 4)
            continue;
        // Counted from the end because the message name has dots of its own: "a.msg.rcv.4711.3"
        // splits into five parts, and the second to last is 4711. Text that is no number gives 0,
        // which counts as not alive.
        const qint64 pid = parts[parts.size() - 2].toLongLong();
        if (!processAlive(pid))
            QFile::rename(dir.filePath(name), dir.filePath(name.left(name.indexOf(QLatin1String(".rcv.")))));
    }
}

} // namespace

TQueueMessage CreateDefMessage()
{
    TQueueMessage m;
    m.Delivery = 1;
    // In seconds: 300 days * 86,400 = 25,920,000.
    m.MaxTimeToReachQueue = 25920000;
    m.Ack = 4;
    m.Journal = 1;
    return m;
}

QString GetQueueRoot()
{
    QMutexLocker lock(&g_rootLock);
    if (g_root.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Bravell/queues");
    return g_root;
}

void SetQueueRoot(const QString& folder)
{
    QMutexLocker lock(&g_rootLock);
    g_root = folder;
}

// Example: "DIRECT=OS:.\Private$\Orders" loses "DIRECT=", then "OS:", and becomes
// localhost/private$/orders below the root. Doubled backslashes collapse, since empty parts are
// skipped.
QString QueueFolder(const QString& name)
{
    QString path = name;
    if (path.left(7).toUpper() == QLatin1String("DIRECT=")) {
        path = path.mid(7);
        const int colon = path.indexOf(u':');
        // Only a colon near the start ends a protocol prefix; one further back stays part of the
        // name.
        if (colon > 0 && colon < 8)
            path = path.mid(colon + 1); // OS:, TCP:, HTTP: ...
    }
    QStringList parts;
    for (QString part : path.split(u'\\', Qt::SkipEmptyParts)) {
        part = part.trimmed().toLower();
        if (parts.isEmpty() && part == QLatin1String("."))
            part = QStringLiteral("localhost"); // "." names the own machine
        // These checks keep the result below the queue root. A "." is accepted just as the first
        // part, where it has been replaced above; a part of nothing but blanks is empty after
        // trimming and is refused.
        bool bad = part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(u'/');
        for (QChar c : part)
            bad = bad || c.unicode() < 32;
        if (bad)
            throw EQueueError(QStringLiteral("Ungültiger Name der Warteschlange"));
        parts.append(part);
    }
    if (parts.isEmpty())
        throw EQueueError(QStringLiteral("Ungültiger Name der Warteschlange"));
    return GetQueueRoot() + u'/' + parts.join(u'/');
}

std::unique_ptr<TQueue> OpenQueue(const QString& name, int access, int share)
{
    WaitIndicator().Info(-1, QStringLiteral("Öffne Queue: ") + name);
    auto q = std::unique_ptr<TQueue>(new TQueue());
    q->fName = name;
    q->fAccess = access;
    try {
        q->fFolder = QueueFolder(name);
        if (!QDir(q->fFolder).exists())
            throw EQueueError(QStringLiteral("Die Warteschlange existiert nicht (%1).").arg(q->fFolder));
        // Done before the first Receive, so messages left by a dead process are available again
        // under their old names. Opening for sending alone leaves claims untouched.
        if (access & MQ_RECEIVE_ACCESS)
            returnOrphanedClaims(q->fFolder);
    } catch (const Exception& e) {
        // Puts the queue name in front of the reason, whether the name was invalid or the folder
        // is missing.
        throw EQueueError(QStringLiteral("Fehler beim Öffnen der Queue %1.\r\n%2").arg(InQuotes(name), e.Message()));
    }
    return q;
}

std::unique_ptr<TQueue> OpenQueue(const QString& name, bool forSending)
{
    return forSending ? OpenQueue(name, MQ_SEND_ACCESS, MQ_DENY_NONE) : OpenQueue(name, MQ_RECEIVE_ACCESS, MQ_DENY_RECEIVE_SHARE);
}

// The zero padding makes text order equal number order: without it, counter 10 would sort before
// 9. Messages of one process within the same millisecond are ordered by the counter.
void TQueue::Send(const TQueueMessage& message)
{
    // Names sort by time of sending, so receivers take the oldest first.
    const QString name = QStringLiteral("%1-%2-%3.msg")
                             .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QChar(u'0'))
                             .arg(QCoreApplication::applicationPid())
                             .arg(g_counter.fetch_add(1), 8, 10, QChar(u'0'));
    // Ends in .part, so the *.msg filter in Receive passes it over while it is being written. It
    // lies in the same folder because a rename is atomic only within one file system.
    const QString temp = fFolder + QStringLiteral("/.") + name + QStringLiteral(".part");
    QFile f(temp);
    const QByteArray bytes = encode(message);
    // flush hands Qt's buffer to the system and fsync forces it to disk; both must come before the
    // rename, or a crash could leave a visible but incomplete message.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        f.remove();
        throw EQueueError(QStringLiteral("Die Nachricht kann nicht gesendet werden: %1").arg(f.errorString()));
    }
    f.close();
    if (!QFile::rename(temp, fFolder + u'/' + name)) {
        QFile::remove(temp);
        throw EQueueError(QStringLiteral("Die Nachricht kann nicht gesendet werden."));
    }
}

// The folder is scanned at least once, even with a time-out of 0, and then about every 10 ms until
// the deadline passes. On true, claim holds the full path that RemoveClaim or ReturnClaim expects.
bool TQueue::Receive(int timeoutMs, TQueueMessage& message, QString& claim)
{
    QDeadlineTimer deadline(timeoutMs);
    QDir dir(fFolder);
    for (;;) {
        for (const QString& name : dir.entryList({QStringLiteral("*.msg")}, QDir::Files, QDir::Name)) {
            const QString candidate = dir.filePath(name) + QStringLiteral(".rcv.%1.%2")
                                                               .arg(QCoreApplication::applicationPid())
                                                               .arg(g_counter.fetch_add(1));
            // The rename decides who gets the message: it succeeds for one receiver, and the
            // others find the source gone and try the next name.
            if (!QFile::rename(dir.filePath(name), candidate))
                continue; // another receiver was first
            QFile f(candidate);
            if (!f.open(QIODevice::ReadOnly) || !decode(f.readAll(), message)) {
                f.close();
                // The new ending takes the file out of the *.msg filter; otherwise each later
                // Receive would stumble over the same message again.
                QFile::rename(candidate, dir.filePath(name) + QStringLiteral(".damaged"));
                throw EQueueError(QStringLiteral("Die Nachricht %1 ist beschädigt.").arg(name));
            }
            claim = candidate;
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void TQueue::RemoveClaim(const QString& claim)
{
    // A claim that is already gone counts as removed; only a file that still exists is an error.
    if (!QFile::remove(claim) && QFile::exists(claim))
        throw EQueueError(QStringLiteral("Die Nachricht kann nicht aus der Queue entfernt werden."));
}

// Cutting at ".rcv." restores the original name, time stamp included, so the message regains its
// old place in the order. A claim without that marker is ignored.
void TQueue::ReturnClaim(const QString& claim)
{
    const int at = claim.indexOf(QLatin1String(".rcv."));
    if (at > 0 && !QFile::rename(claim, claim.left(at)))
        throw EQueueError(QStringLiteral("Die Nachricht kann nicht in die Queue zurückgelegt werden."));
}

// ---------------------------------------------------------------- streams

TVarArrayStream::TVarArrayStream() { QIODevice::open(QIODevice::ReadWrite); }

// Rounds up to whole steps: 1 gives 8,192 and 8,193 gives 16,384. The current capacity passed
// again is kept unrounded, as it may be an exact size set by SetData or Trim. Zero frees the
// memory.
void TVarArrayStream::SetCapacity(qint64 capacity)
{
    if (capacity == 0) {
        fData.clear();
        fData.squeeze();
        fCapacity = 0;
        return;
    }
    if (capacity != fCapacity)
        capacity = (capacity + 8191) / 8192 * 8192;
    fData.reserve(capacity);
    fCapacity = capacity;
}

void TVarArrayStream::SetData(const QByteArray& data)
{
    fData = data;
    fCapacity = data.size();
    seek(0);
}

void TVarArrayStream::Trim()
{
    if (fCapacity > 0 && fCapacity != fData.size()) {
        fData.squeeze();
        fCapacity = fData.size();
    }
}

// This constructor copies the bytes, so later writes to the stream do not change the result.
QByteArray TVarArrayStream::GetData()
{
    Trim();
    return QByteArray(fData.constData(), fData.size());
}

qint64 TVarArrayStream::readData(char* data, qint64 maxSize)
{
    // Zero at or behind the end of the data, where the difference is not positive.
    const qint64 n = qBound<qint64>(0, fData.size() - pos(), maxSize);
    if (n > 0)
        std::memcpy(data, fData.constData() + pos(), size_t(n));
    return n;
}

qint64 TVarArrayStream::writeData(const char* data, qint64 len)
{
    const qint64 end = pos() + len;
    if (end > fCapacity)
        SetCapacity(end + 1);
    // Writing behind the end fills the gap with zeros: with 4 bytes stored, 3 bytes written at
    // position 10 give size 13, and bytes 4 to 9 are zero.
    if (end > fData.size())
        fData.resize(end, '\0');
    std::memcpy(fData.data() + pos(), data, size_t(len));
    return len;
}

void TMsgStream::ReleaseMsg()
{
    SetCapacity(0);
    seek(0);
}

// Replaces the content in any case; a null message leaves the stream empty. Text becomes two bytes
// per UTF-16 unit, low byte first, so "A" is stored as 41 00.
void TMsgStream::SetMsg(const TQueueMessage* message)
{
    ReleaseMsg();
    if (!message)
        return;
    if (message->BodyIsText) {
        QByteArray units;
        for (QChar c : message->BodyText) {
            units.append(char(c.unicode() & 0xFF));
            units.append(char(c.unicode() >> 8));
        }
        SetData(units);
    } else {
        SetData(message->Body);
    }
    seek(0);
}

TAutoMsgStream::TAutoMsgStream(const QString& queueName, int access, int share)
    : fQueue(OpenQueue(queueName, access, share)) { }

TAutoMsgStream::~TAutoMsgStream()
{
    // An exception must not leave a destructor, so a failed return is only logged. The derived
    // part is gone by now, and the call reaches this class's own Abort.
    try {
        if (fPending)
            Abort();
    } catch (const Exception& e) {
        qWarning("%s", qPrintable(e.Message()));
    }
    ReleaseMsg();
}

// If removing the claim throws, fXact and fPending stay set, and the destructor still tries to
// give the message back.
void TAutoMsgStream::Commit()
{
    if (fPending && !fXact.isEmpty())
        fQueue->RemoveClaim(fXact);
    fXact.clear();
    fPending = false;
    ReleaseMsg();
}

void TAutoMsgStream::Abort()
{
    if (fPending && !fXact.isEmpty())
        fQueue->ReturnClaim(fXact);
    fXact.clear();
    fPending = false;
    ReleaseMsg();
}

TAutoSendMsgStream::TAutoSendMsgStream(const QString& queueName, const QString& label)
    : TAutoMsgStream(queueName, MQ_SEND_ACCESS, MQ_DENY_NONE), fLabel(label) { }

// When Send throws, the collected data stays in the stream. After success the base Commit finds no
// claim to remove and just empties the stream, which can then collect the next message.
void TAutoSendMsgStream::Commit()
{
    Trim();
    TQueueMessage m = CreateDefMessage();
    m.Label = fLabel;
    m.Body = GetData();
    fPending = true;
    fQueue->Send(m); // the rename inside makes the message visible at once, whole
    TAutoMsgStream::Commit();
}

TAutoReceiveMsgStream::TAutoReceiveMsgStream(const QString& queueName)
    : TAutoMsgStream(queueName, MQ_RECEIVE_ACCESS, MQ_DENY_RECEIVE_SHARE)
{
    // Set even when no message comes; Commit and Abort then see an empty fXact and leave the queue
    // alone.
    fPending = true;
    TQueueMessage m;
    if (fQueue->Receive(100, m, fXact)) {
        fLabel = m.Label;
        SetMsg(&m);
    }
}
