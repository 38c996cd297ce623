/*
 * Answers method calls for the object at BusPfad: a virtual bus object takes each message, moves
 * the work to the thread it belongs to and sends back an empty reply or an error with its text.
 * Both methods need the main window with its databases open. Anbieten and Zuruecknehmen share one
 * process-wide holder, so one object at most is on offer. Without QK_HAVE_DBUS the offering
 * functions answer false and do nothing, while the log-in failure text is available either way.
 */
#include "app/shell/ComFibuApp.h"

#ifdef QK_HAVE_DBUS

#include "app/shell/ComBusObjekt.h"
#include "app/shell/FMainShared.h"

#include "base/forms/Application.h"
#include "base/utils/Rtl.h"

#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

namespace ComFibuApp {

namespace {

const QString ifIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString busFehler = QStringLiteral("Veltara.Fibu.Error");

class TFibuAppBus : public QDBusVirtualObject {
public:
    explicit TFibuAppBus(const QDBusConnection& bus) : fBus(bus) { }

    QDBusConnection fBus;

    QString introspect(const QString& path) const override
    {
        if (path != BusPfad)
            return QString();
        // The argument types given here must match the ones Beantworten tests: s, s, i stand for
        // QString, QString, Int.
        return QStringLiteral("<interface name=\"%1\">"
                              "<method name=\"OpenMandant\"><arg name=\"Benutzer\" type=\"s\" direction=\"in\"/>"
                              "<arg name=\"Passwort\" type=\"s\" direction=\"in\"/><arg name=\"Mandant\" type=\"i\" direction=\"in\"/></method>"
                              "<method name=\"Minimize\"/></interface>")
            .arg(ifFibuApp);
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override
    {
        // False leaves the message to QtDBus, which answers introspection itself with the text
        // from introspect.
        if (m.type() != QDBusMessage::MethodCallMessage || m.interface() == ifIntrospectable || m.path() != BusPfad)
            return false;
        // The log-in and the window live on the program's thread.
        if (QThread::currentThread() == thread())
            Beantworten(m, connection);
        else
            QMetaObject::invokeMethod(this, [this, m, connection] { Beantworten(m, connection); }, Qt::QueuedConnection);
        // True comes back before a queued call has run; Beantworten sends the reply later. That is
        // why message and connection are captured by value: the references end with this call.
        return true;
    }

private:
    static TfmMainShared& Hauptfenster()
    {
        auto* main = qobject_cast<TfmMainShared*>(Application().MainForm());
        if (!main || !main->DatabasesOpen())
            throw Exception(QStringLiteral("Das Programm ist noch nicht gestartet."));
        return *main;
    }

    void Beantworten(const QDBusMessage& m, const QDBusConnection& connection)
    {
        QDBusMessage antwort;
        // A failure becomes an error reply with its text, so the caller is not left waiting and
        // the exception does not reach the event loop.
        try {
            const QList<QVariant> args = m.arguments();
            if (m.member() == QLatin1String("OpenMandant")) {
                // The types are compared exactly, without conversion: a client number sent as an
                // unsigned or a string is refused.
                if (args.size() != 3 || args.at(0).typeId() != QMetaType::QString || args.at(1).typeId() != QMetaType::QString
                    || args.at(2).typeId() != QMetaType::Int)
                    throw Exception(QStringLiteral("OpenMandant erwartet Benutzer, Passwort und Mandant (s, s, i)."));
                Hauptfenster().AutomationOpenMandant(args.at(0).toString(), args.at(1).toString(), args.at(2).toInt());
            } else if (m.member() == QLatin1String("Minimize")) {
                TfmMainShared& main = Hauptfenster();
                main.setEnabled(true);
                main.showMinimized();
            } else {
                throw Exception(QStringLiteral("Unbekannte Methode %1.").arg(m.member()));
            }
            antwort = m.createReply();
        } catch (const Exception& e) {
            antwort = m.createErrorReply(busFehler, e.Message());
        } catch (const std::exception& e) {
            antwort = m.createErrorReply(busFehler, QString::fromLocal8Bit(e.what()));
        }
        connection.send(antwort);
    }
};

TComBusObjekt<TFibuAppBus>& glbFibuApp()
{
    static TComBusObjekt<TFibuAppBus> objekt;
    return objekt;
}

} // namespace

bool Anbieten(const QDBusConnection& bus)
{
    // The object keeps its own copy of the connection for the later withdrawal. An earlier offer
    // is withdrawn first, even when the new one then fails.
    return glbFibuApp().Anbieten(std::make_unique<TFibuAppBus>(bus), BusPfad, QDBusConnection::SingleNode);
}

bool AufSitzungsbusAnbieten() { return Anbieten(QDBusConnection::sessionBus()); }

void Zuruecknehmen() { glbFibuApp().Zuruecknehmen(); }

} // namespace ComFibuApp

#else

namespace ComFibuApp {
bool Anbieten(const QDBusConnection&) { return false; }
bool AufSitzungsbusAnbieten() { return false; }
void Zuruecknehmen() { }
} // namespace ComFibuApp

#endif

namespace ComFibuApp {

QString AnmeldungGescheitert(const QString& anmeldename, int mandant)
{
    // Joined with + instead of placeholders, so a login name containing "%1" stays as typed.
    return QStringLiteral("Anmeldung gescheitert.\nBenutzer oder Passwort falsch.\nBenutzer: ") + anmeldename
           + QStringLiteral("\nMandant: ") + QString::number(mandant);
}

} // namespace ComFibuApp
