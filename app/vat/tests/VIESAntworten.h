#pragma once
// Loopback answers of the VAT-id services for the tests: replies served in turn, the EU service
// in its SOAP form, the fields of the requests it receives, and the check-log rows written.

#include "datamodel/records/DMandantKlFAJahr.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace viestest {

// A server handler that answers with the queued replies in turn; a request nobody expected gets 500.
inline qktest::LoopbackHttpServer::Handler reihe(std::deque<qktest::HttpReply>& naechste)
{
    return [&naechste](const qktest::HttpRequest&) {
        if (naechste.empty())
            return qktest::HttpReply(500, "nichts erwartet");
        qktest::HttpReply r = naechste.front();
        naechste.pop_front();
        return r;
    };
}

// Answers of the EU service in its SOAP form.
inline QByteArray viesAntwort(const char* operation, const std::vector<std::pair<const char*, QString>>& felder)
{
    QByteArray x = "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Header/><env:Body>"
                   "<ns2:";
    x += operation;
    x += "Response xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">";
    for (const auto& [k, v] : felder)
        x += QByteArray("<ns2:") + k + '>' + v.toHtmlEscaped().toUtf8() + "</ns2:" + k + '>';
    return x + "</ns2:" + operation + "Response></env:Body></env:Envelope>";
}

inline QByteArray viesFault(const char* message)
{
    return QByteArray("<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body><env:Fault>"
                      "<faultcode>env:Server</faultcode><faultstring>")
           + message + "</faultstring><detail>Anfrage &lt;abgelehnt&gt;</detail></env:Fault></env:Body></env:Envelope>";
}

// The value of a field in a request envelope, by its local name.
inline QString feld(const QByteArray& body, const char* name)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)</").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(body));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

// The log rows of a VAT id made through the tax office of a nation, newest first.
inline std::vector<std::unique_ptr<THausfinUIDCheck>> protokoll(const QString& uid, const QString& nation)
{
    std::vector<std::unique_ptr<THausfinUIDCheck>> rows;
    auto c = std::make_unique<THausfinUIDCheck>();
    c->GetPB()->SetStatusFilter({4, 9});
    c->SetKeyUID_Nummer_Nation(uid, nation, TDateTime(double(MaxDate)), TDateTime(MaxTime));
    for (c->GetPB()->Get(9); c->GetPB()->status() == 0 && c->LUID_Nummer() == uid && c->LNation_Code() == nation;
         c->GetPB()->Next()) {
        auto kopie = std::make_unique<THausfinUIDCheck>();
        kopie->CopyDataFrom(c.get());
        rows.push_back(std::move(kopie));
    }
    return rows;
}

} // namespace viestest
