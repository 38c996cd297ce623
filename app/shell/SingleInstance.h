#pragma once
// One main instance per program file and user: the first start listens on a local socket in the
// user's runtime folder; a second start finds it and can hand its client, login name and GUI
// action over. Only the user's own processes reach the socket (the runtime folder and the socket
// are private to the user).

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QLocalServer;

// The set-up's update request to a running main program: the answer is the request's check value
// when the program opens its own update wizard, kAktualisierungsAnfrageModal when it has a modal
// window open and came to the front, anything else when it does not cooperate.
inline constexpr const char* kAktualisierungsAnfrage = "Aktualisierungsanfrage";
inline constexpr qint64 kAktualisierungsAnfrageWert = 0xDEC1DEC1;
inline constexpr qint64 kAktualisierungsAnfrageModal = 0xDEC1;

class TSingleInstanceMgr : public QObject {
    Q_OBJECT
public:
    TSingleInstanceMgr();
    ~TSingleInstanceMgr() override;

    // Program file + "_" + user (at most 255 characters), \ / ? : . | < > replaced by "_", upper case.
    static QString Identifier(const QString& programFile, const QString& user);
    void SetAppIdentifier(const QString& id) { m_id = id; }
    QString AppIdentifier() const { return m_id; }
    // The socket's path in the runtime folder (the identifier can be longer than a socket name).
    QString SocketPath() const;

    // Whether a main instance with this identifier answers.
    bool MainInstanceRuns() const;
    // Sends the text to the main instance and waits at most timeoutMs for its answer; never raises.
    bool SendToMain(const QString& text, int timeoutMs, QString* answer = nullptr) const;
    // Announces this process as the main instance; false when the socket cannot be taken.
    bool BecomeMain();
    // Called on the main thread for every text a second start sends; the answer goes back.
    std::function<QString(const QString& text)> OnMessage;

private:
    void Accept();
    QString m_id;
    std::unique_ptr<QLocalServer> m_server;
};

// The process's manager (created on first use).
TSingleInstanceMgr& SingleInstanceMgr();
