#pragma once
// The other side of the merchandise-management transfer, for tests: every connection a loopback
// listener takes, read to its end, and one message taken apart as that program reads it.

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "base/schema/MkExport.h"
#include "datamodel/records/DMandantKlExport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>
#include <utility>
#include <vector>

namespace hotlinetest {

struct Nachricht {
    QByteArray code;
    QByteArray inhalt;
};

// The big-endian length of the rest, then the code and the file, each after its little-endian
// length; the whole rest must be used exactly.
inline bool zerlegen(const QByteArray& roh, Nachricht& n, QString& fehler)
{
    if (roh.size() < 4)
        return fehler = QStringLiteral("short"), false;
    const qint32 rest = qFromBigEndian<qint32>(roh.constData());
    if (rest != roh.size() - 4)
        return fehler = QStringLiteral("length %1, got %2").arg(rest).arg(roh.size() - 4), false;
    qsizetype pos = 4;
    const auto teil = [&](QByteArray& ziel) {
        if (pos + 4 > roh.size())
            return false;
        const qint32 len = qFromLittleEndian<qint32>(roh.constData() + pos);
        pos += 4;
        if (len < 0 || pos + len > roh.size())
            return false;
        ziel = roh.mid(pos, len);
        pos += len;
        return true;
    };
    if (!teil(n.code) || !teil(n.inhalt) || pos != roh.size())
        return fehler = QStringLiteral("bad frame"), false;
    return true;
}

// Every connection the listener took, each up to the length its message announces or to the
// end of the connection.
inline std::vector<QByteArray> empfangen(QTcpServer& peer)
{
    std::vector<QByteArray> alle;
    while (peer.hasPendingConnections() || peer.waitForNewConnection(alle.empty() ? 3000 : 300)) {
        std::unique_ptr<QTcpSocket> s(peer.nextPendingConnection());
        if (!s)
            break;
        const auto ganz = [](const QByteArray& r) { return r.size() >= 4 && r.size() - 4 >= qFromBigEndian<qint32>(r.constData()); };
        QByteArray roh = s->readAll();
        while (!ganz(roh) && s->waitForReadyRead(3000))
            roh += s->readAll();
        alle.push_back(roh + s->readAll());
    }
    return alle;
}

// A text export definition of the client over its customers, a fixed tag and the account number
// per customer, stored as the export dialog stores one; inside the caller's transaction. False
// when the definition could not be stored.
inline bool kundenDefinitionSpeichern(int32_t code, const char* tag)
{
    TExportMgr mgr;
    auto* p = new TMkExport(&mgr);
    p->instanceName = QStringLiteral("Kunde");
    p->SetDictName(QStringLiteral("Mandant"));
    p->SetInstClassName(QStringLiteral("TBaseKunde"));
    p->indexNo = 1;
    for (const auto& [name, ausdruck] : std::vector<std::pair<QString, QString>> {
             {QStringLiteral("Art"), QStringLiteral("=\"%1\"").arg(QString::fromLatin1(tag))}, {QStringLiteral("Nr"), QStringLiteral("Kunde.Ktonr")}}) {
        TExportField* f = mgr.fields.Add();
        f->name = name;
        f->expr = ausdruck;
    }
    TExport e;
    e.fCode = code;
    e.SBezeichnung(QStringLiteral("Kunden %1").arg(code));
    e.SArt_Nr(eaText);
    e.GetPB()->Insert();
    if (e.GetPB()->status() != 0)
        return false;
    FExportD::SpeichereExportMgr(mgr, e);
    return true;
}

} // namespace hotlinetest
