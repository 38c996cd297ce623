/*
 * Lets an outside test driver reach the program's widgets over D-Bus by their object names. Paths
 * are resolved from a form downwards, and widgets found this way get numbers that can later be
 * turned back into a path. Menu commands are queued, not run inside the call. Anmelden creates and
 * registers the one object, Abmelden takes it back, and both work on the same static record.
 */
#include "app/admin/FibuTest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

#include <exception>

namespace {

QWidget* formularNamens(const QString& name)
{
    QWidget* gefunden = nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != name || !w->inherits("TFormBase"))
            continue;
        // A shown form before a hidden one of the same name.
        if (!gefunden || (w->isVisible() && !gefunden->isVisible()))
            gefunden = w;
    }
    return gefunden;
}

// findChild searches all levels, so a path may leave out the containers between a form and its
// control.
QObject* kindNamens(QObject* in, const QString& name)
{
    return in && !name.isEmpty() ? in->findChild<QObject*>(name) : nullptr;
}

// The form the user works in: a modal dialog, else the active window.
QWidget* aktivesFormular()
{
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

// Labels are drawn on their parent in the program's forms; they have no window to name.
bool hatFenster(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    return w && !qobject_cast<QLabel*>(w);
}


} // namespace

// Wraps the body of each slot so that no standard exception escapes into the D-Bus dispatch. In a
// direct call there is no one to send an error reply to, and the caller just gets leer.
template <class F>
auto TFibuTest::abgefangen(F f, decltype(f()) leer) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception& e) {
        // The driver gets the error of the call; the out value stays empty.
        if (calledFromDBus())
            sendErrorReply(QDBusError::Failed, QString::fromUtf8(e.what()));
        return leer;
    }
}

TFibuTest::TFibuTest(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FibuTest")); }

QObject* TFibuTest::Aufloesen(const QString& pfad)
{
    const QStringList namen = pfad.split(u'.');
    if (namen.isEmpty() || namen.first().isEmpty())
        return nullptr;
    // Forms take precedence; only a lone name that matches no form is sought on the active one.
    // "nbOk" can thus work alone, whereas "x.nbOk" needs a form x.
    QObject* o = formularNamens(namen.first());
    if (!o && namen.size() == 1)
        return kindNamens(aktivesFormular(), namen.first());
    for (qsizetype i = 1; o && i < namen.size(); ++i)
        o = kindNamens(o, namen.at(i));
    return o;
}

QString TFibuTest::PfadVon(const QWidget* w)
{
    QStringList namen;
    // Stops at the first unnamed parent, so names above such a gap do not appear in the path.
    for (const QObject* o = w; o && !o->objectName().isEmpty(); o = o->parent())
        namen.prepend(o->objectName());
    return namen.join(u'.');
}

qulonglong TFibuTest::FindWnd(const QString& componentPath)
{
    return abgefangen([&]() -> qulonglong {
        QObject* o = Aufloesen(componentPath);
        // Also rejects null, which makes the static_cast below valid.
        if (!hatFenster(o))
            return 0;
        auto* w = static_cast<QWidget*>(o);
        // A control asked for again keeps its first number.
        for (const auto& [h, p] : fHandles)
            if (p == w)
                return h;
        // Numbers only grow and are not given out twice, so an old handle cannot come to mean
        // another control.
        const qulonglong h = fNaechster++;
        fHandles[h] = w;
        return h;
    }, 0);
}

QString TFibuTest::WndName(qulonglong wndHandle)
{
    return abgefangen([&]() -> QString {
        const auto it = fHandles.find(wndHandle);
        if (it == fHandles.end())
            return QString();
        // The QPointer turned null when the widget was destroyed; its entry is dropped at this
        // point.
        if (!it->second) {
            fHandles.erase(it);
            return QString();
        }
        return PfadVon(it->second);
    }, QString());
}

// The reply leaves before the action is triggered, so it tells nothing about the command's
// outcome, nor whether the path was found.
QString TFibuTest::InvokeUICmd(const QString& componentPath, const QString& command)
{
    Q_UNUSED(command);
    return abgefangen([&]() -> QString {
        // Not waited for: the command runs when the main loop comes to it, as the user's click.
        if (auto* a = qobject_cast<QAction*>(Aufloesen(componentPath)); a && !a->menu())
            QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
        return QString();
    }, QString());
}

namespace FibuTest {

namespace {
struct TAngemeldet {
    TFibuTest* objekt = nullptr;
    QString name;
};
TAngemeldet& angemeldet()
{
    static TAngemeldet a;
    return a;
}
} // namespace

bool Anmelden()
{
    if (angemeldet().objekt)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto* objekt = new TFibuTest(qApp);
    if (!bus.registerObject(QString::fromLatin1(BusPfad), objekt, QDBusConnection::ExportScriptableSlots)) {
        delete objekt;
        return false;
    }
    QString name = QString::fromLatin1(BusName);
    if (!bus.registerService(name)) {
        // With process id 4711 the name ends in ".p4711"; the letter is needed because a part of a
        // bus name may not begin with a digit.
        name += QStringLiteral(".p%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            bus.unregisterObject(QString::fromLatin1(BusPfad));
            delete objekt;
            return false;
        }
    }
    // Recorded only after both registrations succeeded, so a failed attempt can be repeated.
    angemeldet() = {objekt, name};
    return true;
}

void Abmelden()
{
    TAngemeldet& a = angemeldet();
    if (!a.objekt)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.unregisterService(a.name);
        bus.unregisterObject(QString::fromLatin1(BusPfad));
    }
    delete a.objekt;
    // Empties the name too, and allows a new Anmelden.
    a = {};
}

QString AngemeldeterName() { return angemeldet().name; }

} // namespace FibuTest
