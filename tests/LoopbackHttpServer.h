#pragma once
// A small HTTP server on 127.0.0.1 for tests of outside-service clients: every request is
// recorded and answered by the test's handler (status, body, an optional delay before the
// answer). It runs its sockets on a thread of its own, because the client under test blocks.

#include <QtCore/QEventLoop>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace qktest {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QByteArray headers; // the header lines as sent
    QByteArray body;
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int status, QByteArray body, QByteArray contentType = QByteArray(), int delayMs = 0)
        : status(status), body(std::move(body)), contentType(std::move(contentType)), delayMs(delayMs)
    {
    }
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    int delayMs = 0; // wait before answering (time-out tests)
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // With a TLS configuration (certificate and key) the server speaks HTTPS.
    explicit LoopbackHttpServer(Handler handler, const QSslConfiguration* tls = nullptr)
        : m_handler(std::move(handler)), m_tls(tls != nullptr)
    {
        std::promise<quint16> ready;
        std::future<quint16> port = ready.get_future();
        m_thread = std::thread([this, &ready, tls] {
            QEventLoop loop;
            std::unique_ptr<QTcpServer> server;
            if (tls) {
                auto ssl = std::make_unique<QSslServer>();
                ssl->setSslConfiguration(*tls);
                server = std::move(ssl);
            } else {
                server = std::make_unique<QTcpServer>();
            }
            if (!server->listen(QHostAddress::LocalHost, 0)) {
                ready.set_value(0);
                return;
            }
            QTcpServer* srv = server.get();
            const auto accept = [this, srv] {
                while (QTcpSocket* s = srv->nextPendingConnection())
                    serve(s);
            };
            QObject::connect(srv, &QTcpServer::newConnection, srv, accept);
            QObject::connect(srv, &QTcpServer::pendingConnectionAvailable, srv, accept);
            m_loop = &loop;
            ready.set_value(server->serverPort());
            loop.exec();
        });
        m_port = port.get();
    }
    ~LoopbackHttpServer()
    {
        if (m_loop)
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        m_thread.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port); }
    QList<HttpRequest> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // "METHOD target" of every request so far.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const HttpRequest& r : requests())
            lines << QString::fromLatin1(r.method + ' ' + r.target);
        return lines;
    }
    void setHandler(Handler handler)
    {
        QMutexLocker lock(&m_mutex);
        m_handler = std::move(handler);
    }

private:
    void serve(QTcpSocket* s)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequest request;
            request.headers = buffer->left(end);
            const QList<QByteArray> first = request.headers.left(request.headers.indexOf("\r\n")).split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            qsizetype length = 0;
            for (const QByteArray& line : request.headers.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            Handler handler;
            {
                QMutexLocker lock(&m_mutex);
                m_requests << request;
                handler = m_handler;
            }
            const HttpReply reply = handler ? handler(request) : HttpReply {};
            QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\nConnection: close\r\n";
            if (!reply.contentType.isEmpty())
                text += "Content-Type: " + reply.contentType + "\r\n";
            text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
            if (request.method != "HEAD")
                text += reply.body;
            QTimer::singleShot(reply.delayMs, s, [s, text] {
                s->write(text);
                s->disconnectFromHost();
            });
        });
    }

    Handler m_handler;
    bool m_tls = false;
    std::thread m_thread;
    QEventLoop* m_loop = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<HttpRequest> m_requests;
};

} // namespace qktest
