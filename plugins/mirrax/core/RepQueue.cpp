/*
 * Keeps named message queues as rows of one PostgreSQL table and hands them out in the order of
 * their IDs. The constructor splits the name, connects, creates the table if needed and listens on
 * the queue's channel; SendTo inserts a row and notifies that channel. Receive deletes the row it
 * returns, so a rollback puts the message back. Callers bracket sending and receiving with Begin
 * and Commit, since outside a transaction each statement would commit by itself. The flag set by
 * Begin lets Abort run from error paths and the destructor at any time.
 */
#include "plugins/mirrax/core/RepQueue.h"

#include "base/utils/Rtl.h"

#include <libpq-fe.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>

#include <poll.h>

namespace {

// One table for all queues; a queue is a name in it. The names never reach the SQL text.
const char* const kCreate =
    "CREATE TABLE mirrax_queue ("
    " id bigserial PRIMARY KEY,"
    " queue text NOT NULL,"
    " label text NOT NULL,"
    " app_number integer NOT NULL,"
    " body bytea NOT NULL)";
// Serves the lookup in Receive: the lowest ID of one queue is found without sorting its rows.
const char* const kIndex = "CREATE INDEX mirrax_queue_order ON mirrax_queue (queue, id)";

// Frees the result at the end of the scope, also when Fail throws in between; PQclear accepts
// null. It must not be copied, or two holders would free one result.
struct TResult {
    PGresult* r = nullptr;
    ~TResult() { PQclear(r); }
};

QString ServerText(PGconn* c) { return QString::fromUtf8(PQerrorMessage(c)).trimmed(); }

} // namespace

// From "dbname=rep queue=filiale ackqueue=back" this makes the queue "filiale" and the connection
// part "dbname=rep". The keyword must stand at the start or after white space, which keeps
// "ackqueue=" from being taken for "queue=".
void TRepQueue::Split(const QString& name, QString& conninfo, QString& queue)
{
    // "queue=" is this program's keyword, the rest belongs to the client library.
    static const QRegularExpression re(QStringLiteral("(^|\\s)queue\\s*=\\s*(\\S+)"));
    const QRegularExpressionMatch m = re.match(name);
    queue = m.hasMatch() ? m.captured(2) : QString();
    conninfo = name;
    if (m.hasMatch())
        conninfo.remove(m.capturedStart(0), m.capturedLength(0));
    // "ackqueue=" is this program's too: the client library refuses keywords it does not know.
    static const QRegularExpression ack(QStringLiteral("(^|\\s)ackqueue\\s*=\\s*\\S+"));
    conninfo.remove(ack);
    conninfo = conninfo.trimmed();
}

// The result is itself a full queue name for the constructor: "dbname=rep queue=filiale
// ackqueue=back" gives "dbname=rep queue=back".
QString TRepQueue::AckQueueOf(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("(^|\\s)ackqueue\\s*=\\s*(\\S+)"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return QString();
    QString conninfo, queue;
    Split(name, conninfo, queue);
    return (conninfo.isEmpty() ? QString() : conninfo + u' ') + QStringLiteral("queue=") + m.captured(2);
}

// Compares the connection texts, not the servers: the same keywords in another order count as
// different databases.
bool TRepQueue::SameDatabase(const TRepQueue& other) const { return fConnInfo == other.fConnInfo; }

TRepQueue::TRepQueue(const QString& name) : fName(name)
{
    QString& conninfo = fConnInfo;
    Split(name, conninfo, fQueue);
    const QString fehler = QStringLiteral("Fehler beim Öffnen der Queue %1.").arg(name);
    if (fQueue.isEmpty())
        throw Exception(fehler + QStringLiteral("\r\nDer Name nennt keine Queue (queue=...)."));
    fConn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(fConn) != CONNECTION_OK) {
        // The error text belongs to the connection, so it is copied before the connection is
        // freed.
        const QString grund = ServerText(fConn);
        PQfinish(fConn);
        fConn = nullptr;
        throw Exception(fehler + QStringLiteral("\r\n") + grund);
    }
    // A constructor that throws gets no destructor call, so the connection is closed in the
    // handler below.
    try {
        // Created only where missing: a creation statement would wait for every open
        // transaction on the table. Two processes creating it at once: the loser's statement
        // fails and finds the table there on its second look.
        const auto da = [this] { return Exists("mirrax_queue") && Exists("mirrax_queue_order"); };
        // The results of both statements are ignored, and the existence check decides. Where the
        // table exists but the index does not, the first statement fails and the second still adds
        // the index.
        for (int versuch = 0; versuch < 3 && !da(); ++versuch) {
            TResult r {PQexec(fConn, kCreate)};
            TResult i {PQexec(fConn, kIndex)};
        }
        if (!da())
            Fail(fehler);
        // The channel is the queue's name quoted by the library: any name stays one identifier.
        char* channel = PQescapeIdentifier(fConn, ("mirrax_" + fQueue).toUtf8().constData(), size_t(-1) >> 1);
        if (!channel)
            Fail(fehler);
        const std::string listen = std::string("LISTEN ") + channel;
        PQfreemem(channel);
        // This runs outside a transaction, so listening begins at once.
        Exec(listen.c_str());
    } catch (...) {
        PQfinish(fConn);
        fConn = nullptr;
        throw;
    }
}

TRepQueue::~TRepQueue()
{
    Abort();
    if (fConn)
        PQfinish(fConn);
}

// to_regclass yields null for an unknown name instead of an error. A failed query also counts as
// missing.
bool TRepQueue::Exists(const char* relation)
{
    const char* values[1] = {relation};
    TResult r {PQexecParams(fConn, "SELECT to_regclass($1) IS NOT NULL", 1, nullptr, values, nullptr, nullptr, 0)};
    return PQresultStatus(r.r) == PGRES_TUPLES_OK && PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
}

// The text is the connection's latest error, so this has to be called before another command runs
// on it.
void TRepQueue::Fail(const QString& what) { throw Exception(what + QStringLiteral("\r\n") + ServerText(fConn)); }

// For statements without rows: a SELECT would end with another status and count as a failure.
void TRepQueue::Exec(const char* sql)
{
    TResult r {PQexec(fConn, sql)};
    if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
        Fail(QStringLiteral("Queue %1:").arg(fName));
}

void TRepQueue::Begin()
{
    Exec("BEGIN");
    fInTransaction = true;
}

void TRepQueue::Commit()
{
    // Cleared before the statement, so a later Abort sends no ROLLBACK after a COMMIT that failed.
    fInTransaction = false;
    Exec("COMMIT");
}

void TRepQueue::Abort() noexcept
{
    if (!fInTransaction || !fConn)
        return;
    fInTransaction = false;
    PQclear(PQexec(fConn, "ROLLBACK"));
}

void TRepQueue::Send(const QString& label, int32_t appNumber, const QByteArray& body) { SendTo(fQueue, label, appNumber, body); }

void TRepQueue::SendTo(const QString& queue, const QString& label, int32_t appNumber, const QByteArray& body)
{
    // The parameter array points into these byte arrays, so they have to live until the call
    // returns.
    const QByteArray q = queue.toUtf8(), l = label.toUtf8(), n = QByteArray::number(appNumber);
    const char* values[4] = {q.constData(), l.constData(), n.constData(), body.constData()};
    const int lengths[4] = {0, 0, 0, int(body.size())};
    // The body alone is passed as binary, so its length counts and zero bytes survive; the other
    // three end at their zero byte.
    const int formats[4] = {0, 0, 0, 1};
    TResult r {PQexecParams(fConn,
                            "INSERT INTO mirrax_queue (queue, label, app_number, body) VALUES ($1, $2, $3::integer, $4)",
                            4, nullptr, values, lengths, formats, 0)};
    if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
        Fail(QStringLiteral("Senden an die Queue %1:").arg(fName));
    char* channel = PQescapeIdentifier(fConn, ("mirrax_" + queue).toUtf8().constData(), size_t(-1) >> 1);
    if (!channel)
        Fail(QStringLiteral("Senden an die Queue %1:").arg(fName));
    // The server delivers a notification at commit, so a listener is woken when the row has become
    // visible.
    const std::string notify = std::string("NOTIFY ") + channel;
    PQfreemem(channel);
    Exec(notify.c_str());
}

std::optional<TRepMessage> TRepQueue::Receive()
{
    // A row locked by another receiver is skipped instead of waited for, so two receivers of one
    // queue get different messages.
    const QByteArray q = fQueue.toUtf8();
    const char* values[1] = {q.constData()};
    // Binary results: the body comes as its bytes, the numbers in network order.
    TResult r {PQexecParams(fConn,
                            "DELETE FROM mirrax_queue WHERE id = (SELECT id FROM mirrax_queue WHERE queue = $1 "
                            "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, label, app_number, body",
                            1, nullptr, values, nullptr, nullptr, 1)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        Fail(QStringLiteral("Empfangen aus der Queue %1:").arg(fName));
    if (PQntuples(r.r) == 0)
        return std::nullopt;
    TRepMessage m;
    // The column numbers follow the RETURNING list, and the widths follow the table: eight bytes
    // for the ID, four for the application number.
    m.id = qFromBigEndian<qint64>(PQgetvalue(r.r, 0, 0));
    m.label = QString::fromUtf8(PQgetvalue(r.r, 0, 1), PQgetlength(r.r, 0, 1));
    m.appNumber = qFromBigEndian<qint32>(PQgetvalue(r.r, 0, 2));
    m.body = QByteArray(PQgetvalue(r.r, 0, 3), PQgetlength(r.r, 0, 3));
    return m;
}

int64_t TRepQueue::Count()
{
    const QByteArray q = fQueue.toUtf8();
    const char* values[1] = {q.constData()};
    TResult r {PQexecParams(fConn, "SELECT count(*) FROM mirrax_queue WHERE queue = $1", 1, nullptr, values, nullptr,
                            nullptr, 0)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        Fail(QStringLiteral("Queue %1:").arg(fName));
    // This query asks for text results, so the number arrives as digits, unlike the binary ones in
    // Receive.
    return QByteArray(PQgetvalue(r.r, 0, 0)).toLongLong();
}

void TRepQueue::WaitForMessage(int ms)
{
    if (ms <= 0)
        return;
    // A notification already read from the socket would not wake poll, so pending ones are looked
    // for first. One or many mean the same to the caller, so all are dropped together.
    PQconsumeInput(fConn);
    if (PGnotify* n = PQnotifies(fConn)) {
        PQfreemem(n);
        while ((n = PQnotifies(fConn)))
            PQfreemem(n);
        return;
    }
    pollfd p {PQsocket(fConn), POLLIN, 0};
    // The caller is not told whether a message or the time-out ended the wait; it finds out by
    // calling Receive.
    if (::poll(&p, 1, ms) > 0) {
        PQconsumeInput(fConn);
        while (PGnotify* n = PQnotifies(fConn))
            PQfreemem(n);
    }
}
