#pragma once
// A document-archive server of the tests' own on the loopback address: it keeps documents by
// file number and answers the scripts of the archive client as the real server does, including
// its error answers.

#include "tests/LoopbackHttpServer.h"

#include <QtCore/QMap>
#include <QtCore/QUrlQuery>
#include <QtXml/QDomDocument>

#include <functional>
#include <optional>
#include <map>

namespace archivtest {

using Attribute = QMap<QString, QString>;

// A complete document node's attributes; the test changes what it needs.
inline Attribute Dokument(const QString& akte, const QString& barcode)
{
    return { { "Akte", akte }, { "Barcode", barcode }, { "Seiten", "2" }, { "MDzuordenbar", "1" },
             { "MDzuordenbarGrund", "" }, { "Datum", "2023-05-17 08:30:00" }, { "MDVersionen", "1" },
             { "FBBelegart", "" }, { "FBBelegdatum", "2023-05-17 00:00:00" }, { "FBBelegnummer", "" }, { "FBBrutto", "0" },
             { "FBKonto", "" }, { "Titel", "Rechnung" }, { "FBgebucht", "0" }, { "MDLoeschsperreWorkflow", "0" },
             { "FBbezahlt", "0" }, { "FBmehrfach", "0" }, { "FBGKonto", "" }, { "FBMandant", "0" } };
}

// The node text of one document.
inline QString BelegXml(const Attribute& a, const QString& inner = QString())
{
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("beleg"));
    for (auto it = a.begin(); it != a.end(); ++it)
        e.setAttribute(it.key(), it.value());
    if (!inner.isEmpty()) {
        QDomDocument innerDoc;
        innerDoc.setContent(inner);
        e.appendChild(doc.importNode(innerDoc.documentElement(), true));
    }
    doc.appendChild(e);
    return doc.toString(-1);
}

// A small PDF of a document, told apart by its barcode.
inline QByteArray PdfVon(const QString& barcode)
{
    return "%PDF-1.4\n% Beleg " + barcode.toUtf8() + "\n" + QByteArray(2000, 'x') + "\n%%EOF\n";
}

inline QByteArray Antwort(const QStringList& belege)
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><antwort><meldung><belege>" + belege.join(QString()) + "</belege></meldung></antwort>").toUtf8();
}

// The element of a document node, for building documents without a server.
inline QDomElement BelegElement(QDomDocument& holder, const Attribute& a)
{
    holder.setContent(BelegXml(a));
    return holder.documentElement();
}

class ArchivServer {
public:
    std::map<QString, Attribute> docs; // by file number
    // Answers a request before the standard scripts do (errors, time-outs, special answers).
    std::function<std::optional<qktest::HttpReply>(const QString& script, const QUrlQuery& q)> special;
    // Relations of a document: its barcode -> the belegrelationen XML.
    QMap<QString, QString> relationen;
    // The PDFs "BelegPDF.pl" gives by barcode (any other: 404), and how often each was asked for.
    std::map<QString, QByteArray> pdfs;
    std::map<QString, int> pdfAbrufe;

    ArchivServer() : server([this](const qktest::HttpRequest& r) { return answer(r); }) { }

    QString basisURL() const { return server.address() + QStringLiteral("/perl/avclient"); }
    QStringList lines() const { return server.requestLines(); }
    QList<qktest::HttpRequest> requests() const { return server.requests(); }
    void add(const Attribute& a) { docs[a.value("Akte")] = a; }

private:
    qktest::HttpReply answer(const qktest::HttpRequest& r)
    {
        const QString target = QString::fromLatin1(r.target);
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        const QString script = path.section(QLatin1Char('/'), -1);
        const QUrlQuery q(target.section(QLatin1Char('?'), 1));
        const auto value = [&q](const char* key) { return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
        if (special)
            if (auto reply = special(script, q))
                return *reply;
        QStringList found;
        if (script == QLatin1String("BelegInfo.pl")) {
            if (q.hasQueryItem(QStringLiteral("akte"))) {
                auto it = docs.find(value("akte"));
                if (it != docs.end())
                    found << BelegXml(it->second);
            } else {
                for (const QString& barcode : value("barcode").split(QLatin1Char(',')))
                    for (const auto& [akte, a] : docs)
                        if (a.value("Barcode") == barcode)
                            found << BelegXml(a);
            }
        } else if (script == QLatin1String("BelegSuche.pl")) {
            const QString von = value("barcode_von");
            const QStringList typen = value("documententyp").split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const auto& [akte, a] : docs) {
                if (!von.isEmpty()) {
                    if (a.value("Barcode") == von)
                        found << BelegXml(a, relationen.value(von));
                    continue;
                }
                if (!typen.isEmpty() && !typen.contains(a.value("FBBelegart")))
                    continue;
                if (value("zuordenbar") == QLatin1String("True") && a.value("MDzuordenbar") != QLatin1String("1"))
                    continue;
                found << BelegXml(a);
            }
        } else if (script == QLatin1String("BelegSucheEV.pl")) {
            for (const auto& [akte, a] : docs) {
                const QString sub = a.value("EVDokSubTyp");
                if (a.value("EVKnr") == value("knr") && (value("subdok1").isEmpty() || sub.left(1) == value("subdok1"))
                    && (value("subdok2").isEmpty() || sub.mid(1, 1) == value("subdok2")))
                    found << BelegXml(a);
            }
        } else if (script == QLatin1String("BelegUpdate.pl")) {
            for (auto& [akte, a] : docs)
                if (a.value("Barcode") == value("barcode"))
                    for (const auto& item : q.queryItems(QUrl::FullyDecoded))
                        if (item.first.startsWith(QLatin1String("uv_")))
                            a[item.first.mid(3)] = item.second;
        } else if (script == QLatin1String("BelegLoeschen.pl")) {
            docs.erase(value("akte"));
        } else if (script == QLatin1String("BelegPDF.pl")) {
            const QString barcode = value("barcode");
            ++pdfAbrufe[barcode];
            auto it = pdfs.find(barcode);
            if (it == pdfs.end())
                return { 404, "<html>Not Found</html>" };
            return { 200, it->second, "application/pdf" };
        } else {
            return { 404, "<html>Not Found</html>" };
        }
        return { 200, Antwort(found), "text/xml" };
    }

public:
    qktest::LoopbackHttpServer server;
};

} // namespace archivtest
