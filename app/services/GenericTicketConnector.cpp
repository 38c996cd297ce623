#include "app/services/GenericTicketConnector.h"
#include "base/utils/ZugangsdatenAdresse.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QXmlStreamReader>

#include <curl/curl.h>

#include <memory>

namespace {

size_t gtcSammeln(char* daten, size_t groesse, size_t anzahl, void* ziel)
{
    static_cast<QByteArray*>(ziel)->append(daten, qsizetype(groesse * anzahl));
    return groesse * anzahl;
}

// A stall: neither sending nor receiving moved for the read time-out (also while the server is
// still silent before its answer, which the speed limit of the transfer does not see).
struct GtcStall {
    curl_off_t bewegt = -1;
    QElapsedTimer seit;
    qint64 grenzeMs = 0;
};

int gtcFortschritt(void* daten, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* s = static_cast<GtcStall*>(daten);
    if (dlnow + ulnow != s->bewegt) {
        s->bewegt = dlnow + ulnow;
        s->seit.restart();
        return 0;
    }
    return s->seit.elapsed() > s->grenzeMs ? 1 : 0;
}

QString gtcEsc(const QString& s)
{
    return s.toHtmlEscaped();
}

QString gtcElement(const QString& name, const QString& wert)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + gtcEsc(wert) + QStringLiteral("</") + name + QLatin1Char('>');
}

// The answer's error (Error/ErrorCode, Error/ErrorMessage), wherever it stands.
TOTRSFehler gtcFehler(const QByteArray& antwort)
{
    TOTRSFehler f;
    QXmlStreamReader x(antwort);
    bool imFehler = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QStringView n = x.name();
            if (n == u"Error")
                imFehler = true;
            else if (imFehler && n == u"ErrorCode")
                f.ErrorCode = x.readElementText();
            else if (imFehler && n == u"ErrorMessage")
                f.ErrorMessage = x.readElementText();
        } else if (x.isEndElement() && x.name() == u"Error") {
            imFehler = false;
        }
    }
    return f;
}

// The texts of every element with this name, in order.
QStringList gtcWerte(const QByteArray& antwort, const QString& name)
{
    QStringList werte;
    QXmlStreamReader x(antwort);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == name)
            werte.append(x.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return werte;
}

} // namespace

TGenericTicketConnector::TGenericTicketConnector(const QString& url, const QString& ns) : FURL(url), FNamespace(ns)
{
}

QByteArray TGenericTicketConnector::Aufruf(const QString& operation, const QString& parameter)
{
    const QString umschlag = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                            "<soapenv:Body><%1 xmlns=\"%2\">%3</%1></soapenv:Body></soapenv:Envelope>")
                                 .arg(operation, gtcEsc(FNamespace), parameter);
    const QByteArray koerper = umschlag.toUtf8();
    const QByteArray adresse = FURL.toUtf8();
    const QByteArray aktion = QStringLiteral("SOAPAction: \"%1#%2\"").arg(FNamespace, operation).toUtf8();
    std::unique_ptr<CURL, void (*)(CURL*)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c)
        throw ETicketConnectorError(QStringLiteral("HTTP-Client nicht verfügbar"));
    curl_slist* kopf = nullptr;
    kopf = curl_slist_append(kopf, "Content-Type: text/xml; charset=utf-8");
    kopf = curl_slist_append(kopf, aktion.constData());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> kopfBesitz(kopf, curl_slist_free_all);
    QByteArray antwort;
    char fehler[CURL_ERROR_SIZE] = {};
    // Log-in and session id travel in every request.
    try {
        ZugangsdatenAdressePruefen(FURL, QStringLiteral("Das Ticketsystem"));
    } catch (const EZugangsdatenUnsicher& e) {
        throw ETicketConnectorError(QStringLiteral("%1: %2").arg(operation, e.Message()));
    }
    curl_easy_setopt(c.get(), CURLOPT_URL, adresse.constData());
    ZugangsdatenProtokolle(c.get(), FURL);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, long(ConnectTimeout));
    GtcStall stall;
    stall.grenzeMs = qint64(ReadTimeout) * 1000;
    stall.seit.start();
    curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, &gtcFortschritt);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &stall);
    curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, kopf);
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, koerper.constData());
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, long(koerper.size()));
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &gtcSammeln);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &antwort);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, fehler);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        throw ETicketConnectorError(QStringLiteral("%1: keine Antwort innerhalb von %2 Sekunden").arg(operation).arg(ReadTimeout));
    if (rc != CURLE_OK)
        throw ETicketConnectorError(QStringLiteral("%1: %2").arg(operation,
            QString::fromLocal8Bit(fehler[0] ? fehler : curl_easy_strerror(rc))));
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    // A SOAP fault comes with status 500 and its text in faultstring.
    if (status != 200) {
        const QStringList fault = gtcWerte(antwort, QStringLiteral("faultstring"));
        throw ETicketConnectorError(QStringLiteral("%1: HTTP %2%3").arg(operation).arg(status)
                                        .arg(fault.isEmpty() ? QString() : QStringLiteral(" ") + fault.first()));
    }
    return antwort;
}

QString TGenericTicketConnector::SessionCreate(const QString& login, const QString& passwort, TOTRSFehler& fehler)
{
    const QByteArray a = Aufruf(QStringLiteral("SessionCreate"),
                                gtcElement(QStringLiteral("UserLogin"), login) + gtcElement(QStringLiteral("Password"), passwort));
    fehler = gtcFehler(a);
    const QStringList id = gtcWerte(a, QStringLiteral("SessionID"));
    return id.isEmpty() ? QString() : id.first();
}

QStringList TGenericTicketConnector::TicketSearch(const QString& sessionId, const QStringList& customerIds,
                                                  const QStringList& stateTypes, TOTRSFehler& fehler)
{
    QString p = gtcElement(QStringLiteral("SessionID"), sessionId);
    for (const QString& k : customerIds)
        p += gtcElement(QStringLiteral("CustomerID"), k);
    for (const QString& s : stateTypes)
        p += gtcElement(QStringLiteral("StateType"), s);
    const QByteArray a = Aufruf(QStringLiteral("TicketSearch"), p);
    fehler = gtcFehler(a);
    return gtcWerte(a, QStringLiteral("TicketID"));
}

std::vector<TOTRSTicket> TGenericTicketConnector::TicketGet(const QString& sessionId, const QStringList& ticketIds,
                                                            TOTRSFehler& fehler)
{
    QString p = gtcElement(QStringLiteral("SessionID"), sessionId);
    p += gtcElement(QStringLiteral("TicketID"), ticketIds.join(QLatin1Char(',')));
    const QByteArray a = Aufruf(QStringLiteral("TicketGet"), p);
    fehler = gtcFehler(a);
    std::vector<TOTRSTicket> tickets;
    QXmlStreamReader x(a);
    TOTRSTicket* t = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const QStringView n = x.name();
        if (n == u"Ticket") {
            tickets.emplace_back();
            t = &tickets.back();
            continue;
        }
        if (!t)
            continue;
        QString* feld = n == u"TicketID" ? &t->TicketID : n == u"TicketNumber" ? &t->TicketNumber
                      : n == u"Title"    ? &t->Title    : n == u"StateType"    ? &t->StateType
                      : n == u"State"    ? &t->State    : n == u"StateID"      ? &t->StateID
                      : n == u"Owner"    ? &t->Owner    : n == u"Queue"        ? &t->Queue
                      : n == u"Lock"     ? &t->Lock     : nullptr;
        if (feld)
            *feld = x.readElementText(QXmlStreamReader::SkipChildElements);
    }
    return tickets;
}

void TGenericTicketConnector::TicketUpdate(const QString& sessionId, const QString& ticketId, const QString& subject,
                                           const QString& body, const TOTRSAnhang& anhang, TOTRSFehler& fehler)
{
    QString p = gtcElement(QStringLiteral("SessionID"), sessionId) + gtcElement(QStringLiteral("TicketID"), ticketId);
    p += QStringLiteral("<Article>") + gtcElement(QStringLiteral("ArticleType"), QStringLiteral("note-internal"))
        + gtcElement(QStringLiteral("SenderType"), QStringLiteral("system"))
        + gtcElement(QStringLiteral("Charset"), QStringLiteral("ISO-8859-15"))
        + gtcElement(QStringLiteral("MimeType"), QStringLiteral("text/plain")) + gtcElement(QStringLiteral("Subject"), subject)
        + gtcElement(QStringLiteral("Body"), body) + QStringLiteral("</Article>");
    p += QStringLiteral("<Attachment>")
        + gtcElement(QStringLiteral("Content"), QString::fromLatin1(anhang.Content.toBase64()))
        + (anhang.ContentType.isEmpty() ? QString() : gtcElement(QStringLiteral("ContentType"), anhang.ContentType))
        + gtcElement(QStringLiteral("Filename"), anhang.Filename) + QStringLiteral("</Attachment>");
    fehler = gtcFehler(Aufruf(QStringLiteral("TicketUpdate"), p));
}
