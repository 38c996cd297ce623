#include "app/services/MutexComMgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

QString mutexComLaufzeitOrdner()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QByteArray mutexComRahmen(const QByteArray& inhalt)
{
    QByteArray rahmen;
    QDataStream out(&rahmen, QIODevice::WriteOnly);
    out << inhalt;
    return rahmen;
}

// Reads one frame when it is complete; false while it is not.
bool mutexComLesen(QLocalSocket& s, QByteArray& inhalt)
{
    QDataStream in(&s);
    in.startTransaction();
    in >> inhalt;
    return in.commitTransaction();
}

} // namespace

bool MutexComPeerIstEigenerBenutzer(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    return cred.uid == getuid();
}

TMutexComMgr::TMutexComMgr(bool mainApp, QObject* owner) : QObject(owner), fMainApp(mainApp) { }

TMutexComMgr::~TMutexComMgr() = default;

QString TMutexComMgr::DefaultApplicationGuid()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("_");
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + u'_' + user.left(255);
}

QString TMutexComMgr::SocketPfad(const QString& id)
{
    const QByteArray hash = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex();
    return mutexComLaufzeitOrdner() + QStringLiteral("/qkmutex-") + QString::fromLatin1(hash.left(24));
}

void TMutexComMgr::SetApplicationGuid(const QString& id)
{
    fServer.reset();
    fId = id;
    if (!fMainApp || GetMainAppStatus())
        return;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by an ended instance answers nobody and is taken over.
    if (!server->listen(SocketPfad(fId))) {
        QLocalServer::removeServer(SocketPfad(fId));
        if (!server->listen(SocketPfad(fId)))
            return;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &TMutexComMgr::Annehmen);
    fServer = std::move(server);
}

bool TMutexComMgr::GetMainAppStatus() const
{
    if (fId.isEmpty() || fServer)
        return false;
    QLocalSocket s;
    s.connectToServer(SocketPfad(fId));
    const bool laeuft = s.waitForConnected(1000) && MutexComPeerIstEigenerBenutzer(s.socketDescriptor());
    s.abort();
    return laeuft;
}

bool TMutexComMgr::Anfrage(const TMutexMessage& message, bool mitAntwort, int timeoutMs, QString* antwort) const
{
    if (fId.isEmpty() || fServer)
        return false;
    QLocalSocket s;
    s.connectToServer(SocketPfad(fId));
    if (!s.waitForConnected(timeoutMs) || !MutexComPeerIstEigenerBenutzer(s.socketDescriptor()))
        return false;
    QByteArray inhalt;
    {
        QDataStream out(&inhalt, QIODevice::WriteOnly);
        out << qint32(message.MsgType) << message.Msg << mitAntwort;
    }
    s.write(mutexComRahmen(inhalt));
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray zurueck;
    while (!mutexComLesen(s, zurueck)) {
        if (s.bytesAvailable() > MaxNachricht || !s.waitForReadyRead(timeoutMs))
            return false;
    }
    QDataStream in(zurueck);
    QString text;
    in >> text;
    if (in.status() != QDataStream::Ok)
        return false;
    if (antwort)
        *antwort = text;
    return true;
}

bool TMutexComMgr::Send(const TMutexMessage& message, int timeoutMs) const { return Anfrage(message, false, timeoutMs, nullptr); }

QString TMutexComMgr::QuickSend(const QString& text, int timeoutMs) const
{
    QString antwort;
    Anfrage({0, text}, true, timeoutMs, &antwort);
    return antwort;
}

void TMutexComMgr::Annehmen()
{
    while (QLocalSocket* s = fServer->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!MutexComPeerIstEigenerBenutzer(s->socketDescriptor())) {
            s->abort();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            QByteArray inhalt;
            if (!mutexComLesen(*s, inhalt)) {
                if (s->bytesAvailable() > MaxNachricht)
                    s->abort();
                return;
            }
            QDataStream in(inhalt);
            qint32 typ = 0;
            TMutexMessage m;
            bool mitAntwort = false;
            in >> typ >> m.Msg >> mitAntwort;
            if (in.status() != QDataStream::Ok) {
                s->abort();
                return;
            }
            m.MsgType = typ;
            QPointer<QLocalSocket> guard(s);
            const QString antwort = OnMessage ? OnMessage(m) : QString();
            if (!guard)
                return;
            QByteArray zurueck;
            {
                QDataStream out(&zurueck, QIODevice::WriteOnly);
                out << (mitAntwort ? antwort : QString());
            }
            guard->write(mutexComRahmen(zurueck));
            guard->flush();
        });
    }
}
