/*
 * Lets one process listen on a local socket named after an identifier, and lets later processes
 * probe it or trade one line of text for one line of answer. SetAppIdentifier must run before the
 * other calls, since probing, sending and listening each derive the path from m_id and meet only
 * if it is the same. BecomeMain hands new connections to Accept, which passes complete lines to
 * OnMessage.
 */
#include "app/shell/SingleInstance.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace {

// Longest line a peer may send; a hand-over is a few hundred characters.
constexpr qint64 SingleInstanceMaxLine = 8192;

QString SingleInstanceRuntimeDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

TSingleInstanceMgr::TSingleInstanceMgr() = default;
TSingleInstanceMgr::~TSingleInstanceMgr() = default;

TSingleInstanceMgr& SingleInstanceMgr()
{
    static TSingleInstanceMgr mgr;
    return mgr;
}

// For example "C:\App\x.exe" and "anna" give "C__APP_X_EXE_ANNA".
QString TSingleInstanceMgr::Identifier(const QString& programFile, const QString& user)
{
    QString id = programFile + u'_' + user.left(255);
    for (QChar& c : id)
        if (QStringLiteral("\\/?:.|<>").contains(c))
            c = u'_';
    return id.toUpper();
}

QString TSingleInstanceMgr::SocketPath() const
{
    // 24 hex digits stand for the first 12 bytes of the hash, so the name has a fixed length
    // however long the identifier is.
    const QByteArray hash = QCryptographicHash::hash(m_id.toUtf8(), QCryptographicHash::Sha1).toHex();
    return SingleInstanceRuntimeDir() + QStringLiteral("/bravell-") + QString::fromLatin1(hash.left(24));
}

bool TSingleInstanceMgr::MainInstanceRuns() const
{
    QLocalSocket s;
    s.connectToServer(SocketPath());
    const bool up = s.waitForConnected(1000);
    s.abort();
    return up;
}

bool TSingleInstanceMgr::SendToMain(const QString& text, int timeoutMs, QString* answer) const
{
    QLocalSocket s;
    s.connectToServer(SocketPath());
    if (!s.waitForConnected(timeoutMs))
        return false;
    QByteArray line = text.toUtf8();
    // The newline ends a message, so one inside the text would cut it short: "a\nb" travels as "a
    // b".
    line.replace('\n', ' ');
    s.write(line + '\n');
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray got;
    // An answer may arrive in pieces; the loop collects them until the newline comes or a wait
    // fails.
    while (!got.contains('\n') && s.waitForReadyRead(timeoutMs))
        got += s.readAll();
    if (answer)
        *answer = QString::fromUtf8(got).trimmed();
    return got.contains('\n');
}

bool TSingleInstanceMgr::BecomeMain()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(SocketPath())) {
        // A socket left by a crashed instance answers nobody: it is taken over.
        if (MainInstanceRuns()) {
            m_server.reset();
            return false;
        }
        // Reached only after the probe found nobody, because removing the socket of a living
        // instance would cut it off from later starts.
        QLocalServer::removeServer(SocketPath());
        if (!m_server->listen(SocketPath())) {
            m_server.reset();
            return false;
        }
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &TSingleInstanceMgr::Accept);
    return true;
}

void TSingleInstanceMgr::Accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied until it
    // yields null.
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // A partial line stays in the socket's buffer and is looked at again with the next
            // readyRead.
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > SingleInstanceMaxLine)
                    s->abort();
                return;
            }
            const QString text = QString::fromUtf8(s->readLine(SingleInstanceMaxLine)).trimmed();
            // OnMessage may run an event loop in which the peer disconnects and the socket is
            // deleted; the guard is null then and the answer is dropped.
            QPointer<QLocalSocket> guard(s);
            const QString answer = OnMessage ? OnMessage(text) : QString();
            if (guard) {
                guard->write(answer.toUtf8() + '\n');
                guard->flush();
            }
        });
    }
}
