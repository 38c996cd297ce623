#pragma once
// Streams that are sent and received as messages of a message queue. A queue is a spool
// folder: a sent message appears in it by one atomic rename, so a receiver sees it whole or not
// at all; a receiver takes a message by renaming it to a claim of its own (only one can win),
// removes it on commit and gives it back on abort. Claims of a process that ended are given back
// when the queue is opened next.
//
// Queue names: a path name ("machine\private$\name") or a format name ("DIRECT=OS:machine\
// private$\name", the prefix in any case). Both map to the folder <queue root>/<machine>/
// <private$>/<name> (lower case, the machine "." as "localhost"; "." and "..", separators and control characters never form
// a part). The queue root is a setting (default <XDG data>/Bravell/queues); queues are created
// by the administrator, i.e. the folder must exist.
//
// Message file: "QKMSG1\n", delivery (u8), max time to reach queue (u32), ack (u8), journal
// (u8), label (u32 length + UTF-8), body (u64 length + bytes); little-endian.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <memory>

QK_DECLARE_EXCEPTION(EQueueError, Exception);

constexpr int MQ_RECEIVE_ACCESS = 1;
constexpr int MQ_SEND_ACCESS = 2;
constexpr int MQ_DENY_NONE = 0;
constexpr int MQ_DENY_RECEIVE_SHARE = 1;

struct TQueueMessage {
    QString Label;
    QByteArray Body;       // bytes of a byte-array body
    bool BodyIsText = false;
    QString BodyText;      // the body when it is a text
    int Delivery = 0;
    int MaxTimeToReachQueue = 0;
    int Ack = 0;
    int Journal = 0;
};

// A new message with the default delivery settings (recoverable, 300 days, negative
// acknowledgement, dead-letter journal).
TQueueMessage CreateDefMessage();

// The root folder of all queues; an empty folder restores the default.
QString GetQueueRoot();
void SetQueueRoot(const QString& folder);
// The folder a queue name stands for; raises EQueueError for a name that maps to no folder.
QString QueueFolder(const QString& name);

class TQueue {
public:
    QString Name() const { return fName; }
    QString Folder() const { return fFolder; }
    int Access() const { return fAccess; }
    // Writes a message into the queue in one step.
    void Send(const TQueueMessage& message);
    // Claims the oldest message, waiting up to timeoutMs; false when none came.
    bool Receive(int timeoutMs, TQueueMessage& message, QString& claim);
    void RemoveClaim(const QString& claim);
    void ReturnClaim(const QString& claim);

private:
    friend std::unique_ptr<TQueue> OpenQueue(const QString& name, int access, int share);
    QString fName, fFolder;
    int fAccess = 0;
};

// Opens the queue (the wait indicator shows "Öffne Queue: " + name); a failure raises
// "Fehler beim Öffnen der Queue %s." + line break + the reason.
std::unique_ptr<TQueue> OpenQueue(const QString& name, int access, int share);
std::unique_ptr<TQueue> OpenQueue(const QString& name, bool forSending);

// A memory stream whose capacity grows in steps of 8,192 bytes.
class TVarArrayStream : public QIODevice {
public:
    TVarArrayStream();
    void SetData(const QByteArray& data);
    QByteArray GetData();
    void Trim();
    qint64 Capacity() const { return fCapacity; }
    void SetCapacity(qint64 capacity);
    bool isSequential() const override { return false; }
    qint64 size() const override { return fData.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 len) override;
    QByteArray fData;
    qint64 fCapacity = 0;
};

class TMsgStream : public TVarArrayStream {
public:
    void SetMsg(const TQueueMessage* message);
    void ReleaseMsg();
};

class TAutoMsgStream : public TMsgStream {
public:
    ~TAutoMsgStream() override;
    virtual void Commit();
    virtual void Abort();

protected:
    TAutoMsgStream(const QString& queueName, int access, int share);
    std::unique_ptr<TQueue> fQueue;
    QString fXact; // the claimed message of a pending receive, empty when none
    bool fPending = false;
};

class TAutoSendMsgStream : public TAutoMsgStream {
public:
    TAutoSendMsgStream(const QString& queueName, const QString& label);
    // Sends the collected data as one message.
    void Commit() override;

private:
    QString fLabel;
};

class TAutoReceiveMsgStream : public TAutoMsgStream {
public:
    // Receives one message (100 ms time-out); the stream is empty when none came.
    explicit TAutoReceiveMsgStream(const QString& queueName);
    QString Label() const { return fLabel; }

private:
    QString fLabel;
};
