#pragma once
// The transactional message queues between a publisher and its subscribers, kept in a PostgreSQL
// database: one table holds the messages of every queue (label, 32-bit application number and
// byte body). A message sent becomes visible when the sender commits; a message received stays
// locked for the receiver's transaction and goes only when that commits, so a receiver that dies
// before its commit finds the message again.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

struct pg_conn;

struct TRepMessage {
    int64_t id = 0;
    QString label;
    int32_t appNumber = 0;
    QByteArray body;
};

class TRepQueue {
public:
    // The queue name is the connection's keywords of the PostgreSQL client library followed by
    // "queue=<name>", e.g. "host=/run/postgresql dbname=replikation queue=filiale"; without
    // keywords the client library's defaults apply. Raises "Fehler beim Öffnen der Queue %s."
    // with the server's reason.
    explicit TRepQueue(const QString& name);
    ~TRepQueue();
    TRepQueue(const TRepQueue&) = delete;
    TRepQueue& operator=(const TRepQueue&) = delete;

    const QString& name() const { return fName; }
    const QString& queue() const { return fQueue; }

    bool InTransaction() const { return fInTransaction; }
    void Begin();
    void Commit();
    // Nothing when no transaction is open; never raises (it runs on the way out of errors).
    void Abort() noexcept;

    // Within the open transaction.
    void Send(const QString& label, int32_t appNumber, const QByteArray& body);
    // To another queue of the same database, within this queue's open transaction.
    void SendTo(const QString& queue, const QString& label, int32_t appNumber, const QByteArray& body);
    // Both queues live in one database: one transaction can hold both.
    bool SameDatabase(const TRepQueue& other) const;
    // The oldest message nobody else holds, locked and removed with this transaction's commit.
    std::optional<TRepMessage> Receive();
    // Messages waiting in the queue (committed ones only).
    int64_t Count();
    // Waits up to ms for a sender's commit on this queue.
    void WaitForMessage(int ms);

    // The queue's name part and the connection part of a queue name; empty queue when missing.
    static void Split(const QString& name, QString& conninfo, QString& queue);
    // A subscriber's queue name may add "ackqueue=<name>": the queue of the same database in
    // which that subscriber acknowledges what it applied. That queue's full name; empty without.
    static QString AckQueueOf(const QString& name);

private:
    void Exec(const char* sql);
    bool Exists(const char* relation);
    [[noreturn]] void Fail(const QString& what);

    QString fName;
    QString fQueue;
    QString fConnInfo;
    pg_conn* fConn = nullptr;
    bool fInTransaction = false;
};
