#pragma once
// An HTTP(S) server on 127.0.0.1 for tests of outside-service clients, on a thread of its own
// because the clients under test block. Every request is recorded and answered by the test's
// handler; an answer can also be late, slow, broken off in the middle of its body, or never come
// (the connection is dropped).

#include <QtCore/QByteArray>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <memory>
#include <thread>
#include <utility>

namespace qktest {

struct HttpRequest {
    QByteArray method;
    QByteArray target;                        // path and query as sent
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray Header(const QByteArray& name) const
    {
        auto it = headers.find(name.toLower());
        return it == headers.end() ? QByteArray() : it->second;
    }
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int status, QByteArray body, const QByteArray& contentType = QByteArray(), int delayMs = 0)
        : status(status), body(std::move(body)), delayMs(delayMs)
    {
        if (!contentType.isEmpty())
            headers.append({ "Content-Type", contentType });
    }
    int status = 200;
    QByteArray body;
    int delayMs = 0;                                 // wait before answering (time-out tests)
    QList<std::pair<QByteArray, QByteArray>> headers; // besides Connection and Content-Length
    QByteArray reason;                               // empty: "OK" for 2xx, else "Error"
    bool headOnly = false;                           // the body is announced but not sent
    bool drop = false;                               // close the connection without any answer
    int breakAfter = -1;                             // send this many bytes of the body, then break the connection
    int chunkSize = 0;                               // send the body in pieces of this size ...
    int chunkDelayMs = 0;                            // ... with this pause between them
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
        m_thread = std::thread([this, &ready, tls] { Run(ready, tls); });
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
    QString address() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
    }
    QList<HttpRequest> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // "METHOD target" of every request so far, in order.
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
    struct Connection {
        QByteArray buffer;
        bool continued = false;
    };

    void Run(std::promise<quint16>& ready, const QSslConfiguration* tls)
    {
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
        // A TLS server hands a connection out only after the handshake.
        const auto accept = [this, srv] {
            while (QTcpSocket* s = srv->nextPendingConnection()) {
                auto c = std::make_shared<Connection>();
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, c] { Read(s, *c); });
            }
        };
        QObject::connect(srv, &QTcpServer::newConnection, srv, accept);
        QObject::connect(srv, &QTcpServer::pendingConnectionAvailable, srv, accept);
        m_loop = &loop;
        ready.set_value(server->serverPort());
        loop.exec();
    }

    void Read(QTcpSocket* s, Connection& c)
    {
        c.buffer += s->readAll();
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpRequest r;
        const QList<QByteArray> lines = c.buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = r.Header("content-length").toLongLong();
        if (!c.continued && r.Header("expect").toLower() == "100-continue") {
            c.continued = true;
            s->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (c.buffer.size() - end - 4 < length)
            return;
        r.body = c.buffer.mid(end + 4, length);
        c.buffer.remove(0, end + 4 + length);
        c.continued = false;
        Handler handler;
        {
            QMutexLocker lock(&m_mutex);
            m_requests << r;
            handler = m_handler;
        }
        const HttpReply answer = handler ? handler(r) : HttpReply();
        QPointer<QTcpSocket> guard(s);
        auto send = [guard, answer, method = r.method] {
            if (guard)
                Send(guard, answer, method);
        };
        if (answer.delayMs > 0)
            QTimer::singleShot(answer.delayMs, s, send);
        else
            send();
    }

    static void Send(QTcpSocket* s, const HttpReply& a, const QByteArray& method)
    {
        if (a.drop) {
            s->abort();
            return;
        }
        const QByteArray reason = !a.reason.isEmpty() ? a.reason : a.status / 100 == 2 ? QByteArray("OK") : QByteArray("Error");
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : a.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
        s->write(head);
        if (method == "HEAD" || a.headOnly) {
            s->disconnectFromHost();
            return;
        }
        const bool broken = a.breakAfter >= 0;
        const QByteArray body = broken ? a.body.left(a.breakAfter) : a.body;
        if (a.chunkSize <= 0) {
            s->write(body);
            Finish(s, broken);
            return;
        }
        // A timer owned by the socket sends piece after piece and goes with the socket.
        auto* timer = new QTimer(s);
        timer->setInterval(a.chunkDelayMs);
        auto rest = std::make_shared<QByteArray>(body);
        const int size = a.chunkSize;
        auto piece = [s, timer, rest, size, broken] {
            s->write(rest->left(size));
            rest->remove(0, std::min<qsizetype>(size, rest->size()));
            if (rest->isEmpty()) {
                timer->stop();
                Finish(s, broken);
            }
        };
        QObject::connect(timer, &QTimer::timeout, s, piece);
        piece();
        if (!rest->isEmpty())
            timer->start();
    }

    static void Finish(QTcpSocket* s, bool broken)
    {
        if (broken) {
            s->flush();
            s->abort();
        } else {
            s->disconnectFromHost();
        }
    }

    Handler m_handler;
    bool m_tls = false;
    std::thread m_thread;
    QEventLoop* m_loop = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<HttpRequest> m_requests;
};

// A server configuration with a fresh self-signed certificate for 127.0.0.1, which no client
// trusts; made by the openssl tool in folder. None (and why) without a TLS backend or the tool.
inline std::optional<QSslConfiguration> SelfSignedTls(const QString& folder, QString& why)
{
    if (!QSslSocket::supportsSsl()) {
        why = QStringLiteral("no TLS backend");
        return std::nullopt;
    }
    const QString key = folder + QStringLiteral("/key.pem"), cert = folder + QStringLiteral("/cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    QFile certFile(cert), keyFile(key);
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0 || !certFile.open(QIODevice::ReadOnly)
        || !keyFile.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no openssl to make a certificate");
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace qktest
