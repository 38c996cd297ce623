/*
 * Accepts SMTP connections on a worker thread, keeps each finished message for the test to
 * inspect, and splits MIME messages into parts. The constructor returns once the port is known;
 * each connection then runs through a small state machine fed by readyRead. The message list and
 * the login counter cross threads under one mutex, and partsOf works on the recorded data without
 * the server.
 */
#pragma once
// A small SMTP server on 127.0.0.1 for the mail tests: it records what arrives and can refuse
// a recipient or a login.

#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <future>
#include <memory>

namespace qktest {

struct ReceivedMail {
    QByteArray from;
    QList<QByteArray> recipients;
    QByteArray data;
    QByteArray login; // the decoded AUTH PLAIN answer
};

// Speaks just enough SMTP for one client at a time; runs its sockets on a thread of its own,
// because the sending call blocks the test's thread.
class TinySmtpServer {
public:
    // Read on the server's thread without the lock, like expectedLogin, so set both before a
    // client connects.
    QByteArray refusedRecipient; // answered with 550
    // Build this with an explicit length: a plain C string stops at the leading NUL and leaves it
    // empty, which accepts any login.
    QByteArray expectedLogin;    // "\0user\0password"; empty: any login is accepted

    TinySmtpServer()
    {
        std::promise<quint16> ready;
        m_thread.start();
        // m_context lives in m_thread, so this is queued there and the server gets that thread's
        // affinity. Capturing the local promise by reference works because the constructor waits
        // for it below.
        QMetaObject::invokeMethod(m_context, [this, &ready] {
            m_server = new QTcpServer(m_context);
            // Port 0 lets the system pick a free port, which is read back for port().
            m_server->listen(QHostAddress::LocalHost, 0);
            QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] {
                while (QTcpSocket* s = m_server->nextPendingConnection())
                    serve(s);
            });
            ready.set_value(m_server->serverPort());
        });
        m_port = ready.get_future().get();
    }
    ~TinySmtpServer()
    {
        // The server must be deleted on its own thread while the event loop still runs, hence
        // before quit(); its sockets are its children and go with it. The context is deleted after
        // the thread has ended.
        QMetaObject::invokeMethod(m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    quint16 port() const { return m_port; }
    int authAttempts()
    {
        QMutexLocker lock(&m_lock);
        return m_authAttempts;
    }
    QList<ReceivedMail> mails()
    {
        QMutexLocker lock(&m_lock);
        return m_mails;
    }

private:
    void serve(QTcpSocket* s)
    {
        // Shared pointers captured by the lambda keep the connection's state alive between
        // readyRead signals.
        auto mail = std::make_shared<ReceivedMail>();
        auto buffer = std::make_shared<QByteArray>();
        auto state = std::make_shared<int>(0); // 0 commands, 1 message data, 2 AUTH answer
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [=, this] {
            *buffer += s->readAll();
            qsizetype end;
            // TCP may split or join lines: from "NOOP\r\nQU" this handles NOOP and leaves "QU" for
            // the next read.
            while ((end = buffer->indexOf("\r\n")) >= 0) {
                const QByteArray line = buffer->left(end);
                buffer->remove(0, end + 2);
                if (*state == 1) {
                    if (line == ".") {
                        *state = 0;
                        {
                            QMutexLocker lock(&m_lock);
                            m_mails.append(*mail);
                        }
                        s->write("250 OK queued\r\n");
                    } else {
                        // Undoes SMTP dot stuffing: "..x" is stored as ".x", while a lone "." has
                        // already ended the message.
                        mail->data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                    }
                    continue;
                }
                if (*state == 2) {
                    *state = 0;
                    s->write(login(mail.get(), line));
                    continue;
                }
                const QByteArray verb = line.left(4).toUpper();
                // Counted at the command, so a two-step login counts once and refused ones count
                // too.
                if (verb == "AUTH") {
                    QMutexLocker lock(&m_lock);
                    ++m_authAttempts;
                }
                // "AUTH PLAIN " has 11 characters: a longer AUTH line carries its answer from
                // offset 11, a shorter one gets 334 and the next line is the answer.
                if (verb == "EHLO")
                    s->write("250-localhost\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
                else if (verb == "HELO" || verb == "NOOP" || verb == "RSET")
                    s->write("250 OK\r\n");
                else if (verb == "AUTH" && line.size() > 11)
                    s->write(login(mail.get(), line.mid(11)));
                else if (verb == "AUTH")
                    *state = 2, s->write("334 \r\n");
                else if (verb == "MAIL")
                    mail->from = line.mid(line.indexOf(':') + 1).trimmed(), s->write("250 OK\r\n");
                else if (verb == "RCPT") {
                    // Angle brackets stay: "RCPT TO:<a@b>" is recorded as "<a@b>". The refusal
                    // below matches any substring of this.
                    const QByteArray to = line.mid(line.indexOf(':') + 1).trimmed();
                    if (!refusedRecipient.isEmpty() && to.contains(refusedRecipient))
                        s->write("550 No such user here\r\n");
                    else
                        mail->recipients.append(to), s->write("250 OK\r\n");
                } else if (verb == "DATA")
                    *state = 1, s->write("354 End data with <CR><LF>.<CR><LF>\r\n");
                else if (verb == "QUIT") {
                    s->write("221 Bye\r\n");
                    s->disconnectFromHost();
                } else
                    s->write("502 Command not implemented\r\n");
            }
        });
        s->write("220 localhost ESMTP test\r\n");
    }
    QByteArray login(ReceivedMail* mail, const QByteArray& answer)
    {
        mail->login = QByteArray::fromBase64(answer.trimmed());
        if (!expectedLogin.isEmpty() && mail->login != expectedLogin)
            return "535 Authentication credentials invalid\r\n";
        return "235 Authentication successful\r\n";
    }

    QThread m_thread;
    // Must be declared after m_thread, since members are initialised in declaration order and this
    // one uses it.
    QObject* m_context = [this] {
        auto* o = new QObject;
        o->moveToThread(&m_thread);
        return o;
    }();
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    // Guards m_mails and m_authAttempts.
    QMutex m_lock;
    QList<ReceivedMail> m_mails;
    int m_authAttempts = 0;
};

// One part of a received MIME message: its headers and its decoded content.
struct Part {
    QByteArray headers;
    QByteArray content;
    QByteArray raw; // undecoded, for a nested multipart
};

// topHeaders must not be null. For a nested multipart, pass a part's headers, a blank line and its
// raw content back in.
inline QList<Part> partsOf(const QByteArray& message, QByteArray* topHeaders)
{
    const qsizetype headEnd = message.indexOf("\r\n\r\n");
    *topHeaders = message.left(headEnd);
    // Only a quoted boundary is recognised: boundary="abc" gives the separator "--abc".
    const QRegularExpression re(QStringLiteral("boundary=\"([^\"]+)\""));
    const QByteArray boundary = "--" + re.match(QString::fromLatin1(*topHeaders)).captured(1).toLatin1();
    QList<Part> parts;
    const QList<QByteArray> pieces = message.mid(headEnd + 4).split('\n');
    QByteArray current;
    bool inPart = false;
    auto flush = [&] {
        if (!inPart)
            return;
        const qsizetype e = current.indexOf("\r\n\r\n");
        // Every part is decoded as base64, which skips the line breaks; for other encodings use
        // raw.
        parts.append({current.left(e), QByteArray::fromBase64(current.mid(e + 4)), current.mid(e + 4)});
        current.clear();
    };
    for (QByteArray line : pieces) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(boundary)) {
            flush();
            // "--abc--" closes the last part. Parts are appended only at a boundary line, so one
            // without a following boundary is not returned.
            inPart = !line.endsWith("--");
            continue;
        }
        current += line + "\r\n";
    }
    return parts;
}

} // namespace qktest
