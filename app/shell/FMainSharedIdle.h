#pragma once
// What the main window's error handler leaves to the next handler, and the local listener through
// which programs on the same computer ask the program to show a customer.

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <exception>
#include <functional>

class QUdpSocket;
class QWidget;

namespace FMainSharedIdle {
// The error classes that other handlers of the chain deal with (validation, referential
// integrity, database errors, silent aborts, logged errors, stream errors, assertions ...).
bool FehlerKlasseWeiterreichen(const std::exception& e);
// In no-error-message mode every error goes on (after it was logged); otherwise the listed
// classes do.
bool FehlerWeiterreichen(const std::exception& e, bool noErrMsg);

// The control at a point of the screen: the widget there, or the first widget above it with a
// name of the program (inner parts of controls have none); none outside the program's windows.
QWidget* ControlUnterMaus(const QPoint& bildschirm);
// Its name + " : " + its class name; empty for none.
QString ControlText(const QWidget* control);

// The command word of the listener and the public function it runs.
inline constexpr const char* KundeAnzeigen = "EVKundeAnzeigen";
// Port of the caller look-up: the current user's value ServerPort of the telephone helper's
// key, else the machine's value for the given user name, else 9888.
int EVUDPPort(const QString& userName);
} // namespace FMainSharedIdle
class TEVUDPListener;
namespace FMainSharedIdle {
// Starts the listener only for the in-house administrations "Qxr" and "Qxr_TEST"; an unavailable
// port leaves it inactive without a message.
bool EVUDPStarten(TEVUDPListener& listener, const QString& eigenverwaltung, const QString& userName);
} // namespace FMainSharedIdle

// Listens on the loopback interface only. A datagram whose first comma-separated item is the
// command word runs that one public function with the remaining items as its arguments; every
// other datagram is dropped.
class TEVUDPListener : public QObject {
    Q_OBJECT
public:
    using TAufruf = std::function<QVariant(const QString& name, const QVariantList& args)>;

    explicit TEVUDPListener(QObject* parent = nullptr);
    ~TEVUDPListener() override;

    // Binds to 127.0.0.1 at port (0: any free one); false without a message when it is taken.
    bool Starten(quint16 port);
    bool Aktiv() const;
    quint16 Port() const;
    // How the command is run (default: the action manager's public function of that name).
    void SetAufruf(TAufruf aufruf) { m_aufruf = std::move(aufruf); }
    // Handles one datagram; returns whether it ran the command.
    bool Verarbeiten(const QByteArray& datagram);

private:
    void Lesen();
    QUdpSocket* m_socket = nullptr;
    TAufruf m_aufruf;
};
