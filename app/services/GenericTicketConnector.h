#pragma once
// The client of the ticket system's generic ticket connector web service: SOAP 1.1 requests over
// HTTP(S) (libcurl, server certificate checked, no redirects) for the operations SessionCreate,
// TicketSearch, TicketGet and TicketUpdate. Passwords travel only in the request body; they are
// never part of a message or log line.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

QK_DECLARE_EXCEPTION(ETicketConnectorError, Exception);

struct TOTRSTicket {
    QString TicketID, TicketNumber, Title, StateType, State, StateID, Owner, Queue, Lock;
};

// The error an answer carries; empty message = none.
struct TOTRSFehler {
    QString ErrorCode, ErrorMessage;
    bool Vorhanden() const { return !ErrorMessage.isEmpty(); }
    QString Text() const { return ErrorCode + QLatin1Char(' ') + ErrorMessage; }
};

struct TOTRSAnhang {
    QString Filename;
    QString ContentType; // empty: none sent
    QByteArray Content;
};

class TGenericTicketConnector {
public:
    // url: the endpoint (http or https); ns: the XML namespace of the operations.
    explicit TGenericTicketConnector(const QString& url, const QString& ns = StandardNamespace());
    static QString StandardNamespace() { return QStringLiteral("urn:GenericTicketConnector"); }

    QString SessionCreate(const QString& login, const QString& passwort, TOTRSFehler& fehler);
    QStringList TicketSearch(const QString& sessionId, const QStringList& customerIds, const QStringList& stateTypes,
                             TOTRSFehler& fehler);
    std::vector<TOTRSTicket> TicketGet(const QString& sessionId, const QStringList& ticketIds, TOTRSFehler& fehler);
    void TicketUpdate(const QString& sessionId, const QString& ticketId, const QString& subject, const QString& body,
                      const TOTRSAnhang& anhang, TOTRSFehler& fehler);

    // Seconds to connect and the longest stall of an answer.
    int ConnectTimeout = 15;
    int ReadTimeout = 60;

private:
    // Posts the operation with its parameters (already XML) and returns the answer body; a
    // transport failure or an HTTP error raises ETicketConnectorError.
    QByteArray Aufruf(const QString& operation, const QString& parameter);

    QString FURL, FNamespace;
};
