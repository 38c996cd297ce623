#pragma once
// Keeps the computer from going to sleep while the program does long work (an open transaction):
// the desktop's idle inhibit on the session bus and the login manager's idle block on the system
// bus, whichever is there. Without a bus nothing is blocked and nothing fails.

#include <QtCore/QString>

#include <functional>
#include <memory>

class QTimer;

namespace FMainSharedWachHalten {

// One way of blocking the sleep of the computer.
class ISchlafSperre {
public:
    virtual ~ISchlafSperre() = default;
    // Takes the block; false when no service could take it.
    virtual bool Sperren(const QString& grund) = 0;
    // Gives back what Sperren took; harmless without a block.
    virtual void Freigeben() = 0;
};

// The block over D-Bus: org.freedesktop.ScreenSaver (Inhibit/UnInhibit) on the session bus and
// org.freedesktop.login1 ("idle" block, held as long as its descriptor is open) on the system bus.
// Empty addresses mean the standard buses of the session.
std::unique_ptr<ISchlafSperre> DBusSchlafSperre(const QString& sessionAdresse = {}, const QString& systemAdresse = {});

// Where the shell gets its block from (unset: DBusSchlafSperre on the standard buses).
std::function<std::unique_ptr<ISchlafSperre>()>& SchlafSperreQuelle();

// Nested requests: the first takes the block, the last release gives it back after nachlaufMs
// (0: at once), so that a run of many short transactions asks the bus only once.
class TWachHalten {
public:
    explicit TWachHalten(std::unique_ptr<ISchlafSperre> sperre, int nachlaufMs = 30000);
    ~TWachHalten();
    TWachHalten(const TWachHalten&) = delete;
    TWachHalten& operator=(const TWachHalten&) = delete;

    void Anfordern();
    void Freigeben();
    // Drops every request at once (an aborted transaction ends all levels).
    void AllesFreigeben();
    int Tiefe() const { return m_tiefe; }
    // Whether the block is held now.
    bool Gesperrt() const { return m_gesperrt; }

private:
    void Loesen();
    std::unique_ptr<ISchlafSperre> m_sperre;
    std::unique_ptr<QTimer> m_nachlauf;
    int m_tiefe = 0;
    bool m_gesperrt = false;
};

// How long the shell's keeper holds the block after the last transaction ended (milliseconds).
int& NachlaufMs();

// Holds the block while a transaction of the record layer is open; removed again with Beenden.
void TransaktionenBeobachten();
void Beenden();
// The process's keeper while transactions are watched (null otherwise).
TWachHalten* Waechter();

} // namespace FMainSharedWachHalten
