#pragma once
// Messages between program instances of the same user: one instance is the main application of
// an application id and listens on a private local socket in the user's runtime folder; others
// send it messages or texts and get its reply. Only peers running as the same user are heard.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

struct TMutexMessage {
    int MsgType = 0;
    QString Msg;
    int GetMsgType() const { return MsgType; }
    QString GetMsg() const { return Msg; }
};

class TMutexComMgr : public QObject {
    Q_OBJECT
public:
    // Longest message a peer may send; longer ones end the connection.
    static constexpr qint64 MaxNachricht = 1 << 20;

    explicit TMutexComMgr(bool mainApp, QObject* owner = nullptr);
    ~TMutexComMgr() override;

    // The id of the default instance: the program and the user it runs as.
    static QString DefaultApplicationGuid();
    // A main application takes the id when no other instance holds it.
    void SetApplicationGuid(const QString& id);
    QString GetApplicationGuid() const { return fId; }
    // Another instance runs as main application of the id.
    bool GetMainAppStatus() const;
    // This instance is the main application of the id.
    bool IstMainApp() const { return fServer != nullptr; }
    // Hands a message to the main application; false when none took it.
    bool Send(const TMutexMessage& message, int timeoutMs = 5000) const;
    // Sends a text and returns the main application's reply; empty when none answers.
    QString QuickSend(const QString& text, int timeoutMs = 5000) const;

    // The main application's answer to a message.
    std::function<QString(const TMutexMessage&)> OnMessage;

    // The socket path of an id (tests look at it).
    static QString SocketPfad(const QString& id);

private:
    void Annehmen();
    bool Anfrage(const TMutexMessage& message, bool mitAntwort, int timeoutMs, QString* antwort) const;

    bool fMainApp;
    QString fId;
    std::unique_ptr<QLocalServer> fServer;
};

// Whether the peer of a connected local socket runs as this process's user.
bool MutexComPeerIstEigenerBenutzer(qintptr socketDescriptor);
