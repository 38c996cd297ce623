#pragma once
// The social insurance's contractor-list service on a loopback port for tests: an employer
// number starting with "1" is on the exempt list, every answer names the contractor "Bau " +
// number in "Wien"; the program's ini in a folder of its own names the service's address.

#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>

#include <memory>

inline qktest::HttpReply hfuDienstAntwort(const qktest::HttpRequest& anfrage)
{
    QByteArray antwort = "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                         "<ns2:dienstgeberAbfragenResponse xmlns:ns2=\"urn:test\"><return><auftragnehmerRS>";
    const QRegularExpression re(QStringLiteral("<dgnrAuftragnehmer>([^<]*)</dgnrAuftragnehmer>"));
    for (auto it = re.globalMatch(QString::fromUtf8(anfrage.body)); it.hasNext();) {
        const QByteArray nr = it.next().captured(1).toUtf8();
        antwort += "<auftragnehmerRS><dgnrAuftragnehmer>" + nr + "</dgnrAuftragnehmer><auftragnehmerName>Bau " + nr
                   + "</auftragnehmerName><auftragnehmerHauptanschrift>Wien</auftragnehmerHauptanschrift><hfuListeDgJN>"
                   + (nr.startsWith('1') ? "J" : "N") + "</hfuListeDgJN><hfuListeEpuJN>N</hfuListeEpuJN><hinweis>geprueft</hinweis></auftragnehmerRS>";
    }
    antwort += "</auftragnehmerRS></return></ns2:dienstgeberAbfragenResponse></S:Body></S:Envelope>";
    return qktest::HttpReply(200, antwort, "text/xml");
}

// The service running and named in the program's ini while the object lives.
class THFUDienst {
public:
    THFUDienst() : server(std::make_unique<qktest::LoopbackHttpServer>(hfuDienstAntwort)), vorher(ProgOrdnerINST)
    {
        ProgOrdnerINST = ordner.path() + u'/';
        qktest::writeAll(ProgOrdnerINST + QStringLiteral("Bravell.ini"), "[HFU]\r\nAdresse=" + server->address().toUtf8() + "/ws\r\n");
    }
    ~THFUDienst() { ProgOrdnerINST = vorher; }
    THFUDienst(const THFUDienst&) = delete;
    THFUDienst& operator=(const THFUDienst&) = delete;

    qktest::TempFolder ordner;
    std::unique_ptr<qktest::LoopbackHttpServer> server;
    QString vorher;
};
