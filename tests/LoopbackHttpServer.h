#pragma once
// An HTTP server on the loopback address, in a thread of its own so that the blocking clients of
// the code under test can talk to it. A handler answers each request; an answer can also be
// late, slow, broken off in the middle of its body, or never come (the connection is dropped).

#include <QtCore/QByteArray>
#include <QtCore/QEventLoop>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qktest {

struct HttpRequest {
    QByteArray method;
    QByteArray target;   // path with query
    std::map<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
    QByteArray Header(const QByteArray& name) const
    {
        auto it = headers.find(name.toLower());
        return it == headers.end() ? QByteArray() : it->second;
    }
};

struct HttpResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool headOnly = false;    // the body is announced but not sent (answer to HEAD)
    bool drop = false;        // close the connection without any answer
    int delayMs = 0;          // wait before answering
    int breakAfter = -1;      // send this many bytes of the body, then break the connection
    int chunkSize = 0;        // send the body in pieces of this size ...
    int chunkDelayMs = 0;     // ... with this pause between them

    static HttpResponse Text(QByteArray body, int status = 200)
    {
        HttpResponse r;
        r.status = status;
        r.reason = status == 200 ? QByteArray("OK") : QByteArray("Error");
        r.body = std::move(body);
        return r;
    }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        std::promise<quint16> ready;
        std::future<quint16> port = ready.get_future();
        m_thread = std::thread([this, &ready] { Run(ready); });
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
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // "METHOD target" of every request, in order.
    QStringList requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<HttpRequest> fullRequests()
    {
        std::lock_guard lock(m_mutex);
        return m_full;
    }

private:
    struct Connection {
        QByteArray buffer;
        bool continued = false;
    };

    void Run(std::promise<quint16>& ready)
    {
        QEventLoop loop;
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            ready.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto c = std::make_shared<Connection>();
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, c] { Read(s, *c); });
            }
        });
        m_loop = &loop;
        ready.set_value(server.serverPort());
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
        {
            std::lock_guard lock(m_mutex);
            m_requests << QString::fromLatin1(r.method + ' ' + r.target);
            m_full.push_back(r);
        }
        HttpResponse answer = m_handler(r);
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

    static void Send(QTcpSocket* s, const HttpResponse& a, const QByteArray& method)
    {
        if (a.drop) {
            s->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : a.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
        s->write(head);
        if (method == "HEAD" || a.headOnly) {
            s->disconnectFromHost();
            return;
        }
        QByteArray body = a.breakAfter >= 0 ? a.body.left(a.breakAfter) : a.body;
        const bool broken = a.breakAfter >= 0;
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
    std::thread m_thread;
    QEventLoop* m_loop = nullptr;
    quint16 m_port = 0;
    std::mutex m_mutex;
    QStringList m_requests;
    std::vector<HttpRequest> m_full;
};

} // namespace qktest
