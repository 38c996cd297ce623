#pragma once
// The user-interface test object for outside test drivers: finds a control by its component path
// (names joined by "."), names the control behind a handle it gave out, and triggers menu
// commands as if the user chose them. It is offered on the session bus only when the program was
// started with the test switch (-TEST): any local program could otherwise fire every menu command
// of the logged-in user.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtDBus/QDBusContext>

#include <cstdint>
#include <map>

class QWidget;

class TFibuTest : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "de.veltara.IFibuTest")
public:
    explicit TFibuTest(QObject* parent = nullptr);

    // The object of a component path: the first name a form of the application, each further
    // name a component of the one before; a single name that is no form is looked up on the
    // active form. Null when a name is not found on the way.
    static QObject* Aufloesen(const QString& pfad);
    // A control's path: its name and those of its named parents, outermost first.
    static QString PfadVon(const QWidget* w);

public Q_SLOTS:
    // The handle of a windowed control, 0 for nothing found or a control without a window
    // (a label, a menu entry).
    Q_SCRIPTABLE qulonglong FindWnd(const QString& componentPath);
    // The path of the control a handle of FindWnd names; empty when it names none (any more).
    Q_SCRIPTABLE QString WndName(qulonglong wndHandle);
    // A menu entry's command queued for the main loop, as the user's choice would run it;
    // command is not evaluated, anything but a menu entry does nothing. Always empty text.
    Q_SCRIPTABLE QString InvokeUICmd(const QString& componentPath, const QString& command);

private:
    template <class F>
    auto abgefangen(F f, decltype(f()) leer) -> decltype(f());
    // The handles given out: a number of our own per control, since controls on Linux have no
    // window of their own to name.
    std::map<qulonglong, QPointer<QWidget>> fHandles;
    qulonglong fNaechster = 1;
};

namespace FibuTest {
inline const char* const BusPfad = "/FibuTest";
inline const char* const BusName = "de.veltara.FibuTest";
// Offers the object on the session bus under BusName (or BusName + ".p<pid>" when another
// instance holds it); false without a session bus.
bool Anmelden();
void Abmelden();
// The name this process holds on the bus; empty when not offered.
QString AngemeldeterName();
} // namespace FibuTest
