#include "app/shell/FMainSharedIdle.h"

#include "base/forms/ChainMgr.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/Validators.h"
#include "platform/SettingsStore.h"
#include "plugins/actions/ActionMgr.h"

#include <QtNetwork/QHostAddress>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>

namespace FMainSharedIdle {

bool FehlerKlasseWeiterreichen(const std::exception& e)
{
    return dynamic_cast<const EValidationViolation*>(&e) || dynamic_cast<const ERIViolation*>(&e)
        || dynamic_cast<const EMkError*>(&e) || dynamic_cast<const EAbortWithTransaction*>(&e)
        || dynamic_cast<const ELoggedException*>(&e) || dynamic_cast<const EListError*>(&e)
        || dynamic_cast<const EAssertionFailed*>(&e) || dynamic_cast<const EStreamError*>(&e)
        || dynamic_cast<const std::bad_alloc*>(&e);
}

bool FehlerWeiterreichen(const std::exception& e, bool noErrMsg)
{
    return noErrMsg || FehlerKlasseWeiterreichen(e);
}

QWidget* ControlUnterMaus(const QPoint& bildschirm)
{
    QWidget* w = QApplication::widgetAt(bildschirm);
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w;
}

QString ControlText(const QWidget* control)
{
    if (!control)
        return QString();
    return control->objectName() + QStringLiteral(" : ") + QString::fromLatin1(control->metaObject()->className());
}

int EVUDPPort(const QString& userName)
{
    const QString key = QStringLiteral("Software\\Vomrik\\config");
    const QString section = key + QStringLiteral("\\ServerConfig");
    TSettingsStore user(TRegRoot::CurrentUser);
    TRegValue v;
    if (user.ReadValue(section, QStringLiteral("ServerPort"), v) && v.kind == TRegDataKind::Integer)
        return v.integer;
    TSettingsStore machine(TRegRoot::LocalMachine);
    QString name = userName;
    if (!machine.KeyExists(key + u'\\' + name) && machine.KeyExists(key)
        && machine.ReadValue(key, QStringLiteral("InstallUser"), v) && v.kind == TRegDataKind::String)
        name = v.text;
    if (machine.ReadValue(key + u'\\' + name + QStringLiteral("\\ServerConfig"), QStringLiteral("ServerPort"), v)
        && v.kind == TRegDataKind::Integer) {
        user.CreateKey(section);
        user.WriteValue(section, QStringLiteral("ServerPort"), v);
        return v.integer;
    }
    return 9888;
}

} // namespace FMainSharedIdle

TEVUDPListener::TEVUDPListener(QObject* parent)
    : QObject(parent)
    , m_aufruf([](const QString& name, const QVariantList& args) {
        return glbActionMgr()->AufrufVonAussen(name, args);
    })
{
}

TEVUDPListener::~TEVUDPListener() = default;

bool TEVUDPListener::Starten(quint16 port)
{
    if (m_socket)
        return true;
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(QHostAddress(QHostAddress::LocalHost), port)) {
        delete socket;
        return false;
    }
    m_socket = socket;
    connect(m_socket, &QUdpSocket::readyRead, this, &TEVUDPListener::Lesen);
    return true;
}

bool TEVUDPListener::Aktiv() const
{
    return m_socket != nullptr;
}

quint16 TEVUDPListener::Port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void TEVUDPListener::Lesen()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        // Only this computer may ask; a forged sender address elsewhere is not trusted.
        if (!d.senderAddress().isLoopback())
            continue;
        Verarbeiten(d.data());
    }
}

bool TEVUDPListener::Verarbeiten(const QByteArray& datagram)
{
    if (datagram.isEmpty())
        return false;
    const QString text = AnsiToStr(datagram);
    QStringList items = text.split(u',');
    // Other public functions are out of reach: the listener exists for this one command.
    if (items.isEmpty() || items.first().trimmed().compare(QLatin1String(FMainSharedIdle::KundeAnzeigen), Qt::CaseInsensitive) != 0)
        return false;
    items.removeFirst();
    QVariantList args;
    for (const QString& a : items)
        args << a.trimmed();
    m_aufruf(QString::fromLatin1(FMainSharedIdle::KundeAnzeigen), args);
    return true;
}

namespace FMainSharedIdle {
bool EVUDPStarten(TEVUDPListener& listener, const QString& eigenverwaltung, const QString& userName)
{
    if (eigenverwaltung != QLatin1String("Qxr") && eigenverwaltung != QLatin1String("Qxr_TEST"))
        return false;
    if (listener.Aktiv())
        return true;
    const int port = EVUDPPort(userName);
    return port >= 0 && port < 65536 && listener.Starten(quint16(port));
}
} // namespace FMainSharedIdle
