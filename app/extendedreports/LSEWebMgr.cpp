/*
 * Reads the saved document, sends it to the portal through libcurl and turns the answer into a
 * file plus a success or an exception. Start runs in a fixed order: settings and login are
 * checked, the file is encoded, the request is made, the answer is stored, and only then is it
 * judged. TSenden feeds the request body and TEmpfang gathers the answer, both through static
 * callbacks that get their object as the user pointer. Start clears the result path and HTTP
 * status of an earlier run first.
 */
#include "app/extendedreports/LSEWebMgr.h"
#include "base/utils/ZugangsdatenAdresse.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>

#include <curl/curl.h>

namespace {

// Anything that is neither test nor correction gives M. The letter goes into the status header
// and, off the test server, into the query as well.
QChar statusBuchstabe(TLSEWebMgrUebermittlungsart a) { return a == lseTest ? u'T' : a == lseKorrektur ? u'K' : u'M'; }

struct TEmpfang {
    QByteArray body;
    QByteArray contentType;
    static size_t daten(char* p, size_t size, size_t n, void* ud)
    {
        // libcurl hands over the body in pieces, so each is appended; returning a count other than
        // size * n would make it abort the transfer.
        static_cast<TEmpfang*>(ud)->body.append(p, qsizetype(size * n));
        return size * n;
    }
    static size_t kopf(char* p, size_t size, size_t n, void* ud)
    {
        // Called once per header line, line end included. The 13 is the length of "content-type:",
        // so "Content-Type: application/pdf" leaves "application/pdf"; a later such header
        // replaces an earlier one.
        const QByteArray zeile = QByteArray(p, qsizetype(size * n)).trimmed();
        if (zeile.toLower().startsWith("content-type:"))
            static_cast<TEmpfang*>(ud)->contentType = zeile.mid(13).trimmed();
        return size * n;
    }
};

struct TSenden {
    QByteArray daten;
    qsizetype pos = 0;
    static size_t lesen(char* p, size_t size, size_t n, void* ud)
    {
        auto* s = static_cast<TSenden*>(ud);
        // Never more than what is left: 40000 bytes read through a 16384 byte buffer go out as
        // 16384, 16384 and 7232, and a further call returns 0, which means end of data.
        const qsizetype m = std::min<qsizetype>(qsizetype(size * n), s->daten.size() - s->pos);
        std::memcpy(p, s->daten.constData() + s->pos, size_t(m));
        s->pos += m;
        return size_t(m);
    }
};

} // namespace

TLSEPortalEinstellungen TLSEPortalEinstellungen::Lesen()
{
    TLSEPortalEinstellungen e;
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const QString a = QString::fromLatin1(Abschnitt);
    e.Portal = ini->ReadString(a, QStringLiteral("Portal"), QString()).trimmed();
    e.Namespace = ini->ReadString(a, QStringLiteral("Namespace"), QString()).trimmed();
    e.AntwortTimeoutMs = ini->ReadString(a, QStringLiteral("AntwortTimeoutMs"), QStringLiteral("60000")).toInt();
    return e;
}

QString TLSEsaldenlisteWebMgr::Endpunkt() const
{
    QString basis = FEinst.Portal;
    // Trailing slashes go, so that the paths below, which begin with one, do not produce a double
    // slash.
    while (basis.endsWith(u'/'))
        basis.chop(1);
    // The server is chosen by FTestServer alone, independently of the kind: a correction sent to
    // the test server still carries K in its status header.
    return FTestServer ? basis + QStringLiteral("/lsesalden/test/server/sendSaldenliste")
                       : basis + QStringLiteral("/lsesalden/server/sendSaldenliste?status=") + statusBuchstabe(FUebermittlungsart);
}

void TLSEsaldenlisteWebMgr::Start()
{
    FResultFile.clear();
    FHttpStatus = 0;
    if (FEinst.Portal.isEmpty())
        throw Exception(QStringLiteral("Die Adresse des Statistik-Portals ist nicht eingestellt (Programmeinstellung \"LSE\", \"Portal\")."));
    if (FUsername.isEmpty() || FPassword.isEmpty())
        throw Exception(QStringLiteral("Benutzername und Passwort des Statistik-Portals fehlen."));
    QFile f(FSaldenlisteFQFN);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(FSaldenlisteFQFN));
    // Encoded as a whole in memory, so the exact length is known for the upload size below.
    TSenden senden {f.readAll().toBase64()};
    f.close();

    CURL* c = curl_easy_init();
    if (!c)
        throw Exception(QStringLiteral("libcurl kann nicht gestartet werden."));
    curl_slist* kopf = nullptr;
    // Releases the handle and header list on every way out, the exceptions included. The list is
    // held by reference because it is still null here and gets its head with the first append.
    struct TFrei {
        CURL* c;
        curl_slist*& k;
        ~TFrei()
        {
            curl_slist_free_all(k);
            curl_easy_cleanup(c);
        }
    } frei {c, kopf};
    TEmpfang e;
    char fehler[CURL_ERROR_SIZE] = {};
    ZugangsdatenAdressePruefen(Endpunkt(), QStringLiteral("Die Übermittlung an das Statistik-Portal"));
    const QByteArray adresse = Endpunkt().toUtf8();
    const QByteArray user = FUsername.toUtf8(), pass = FPassword.toUtf8();
    kopf = curl_slist_append(kopf, (QByteArray("status: ") + statusBuchstabe(FUebermittlungsart).toLatin1()).constData());
    // An empty value removes the Expect header, so libcurl does not wait for a go-ahead before
    // sending the body.
    kopf = curl_slist_append(kopf, "Expect:");
    curl_easy_setopt(c, CURLOPT_URL, adresse.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopf);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &TSenden::lesen);
    curl_easy_setopt(c, CURLOPT_READDATA, &senden);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(senden.daten.size()));
    // With Basic as the only method, the login goes out with the first request. A 401 round trip
    // would need the body rewound, and TSenden has no seek callback.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    ZugangsdatenProtokolle(c, Endpunkt());
    // A redirect is not followed; its 3xx status ends in the refusal below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Limits the whole transfer, upload included. The minimum of 1 matters because libcurl takes 0
    // as no limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(std::max(1, FEinst.AntwortTimeoutMs)));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehler);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TEmpfang::daten);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &e);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TEmpfang::kopf);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &e);
    const CURLcode rc = curl_easy_perform(c);
    // Only transport errors end here. An HTTP status such as 500 still counts as CURLE_OK, so its
    // body is stored below.
    if (rc != CURLE_OK)
        throw Exception(QStringLiteral("Die Übermittlung an das Statistik-Portal ist fehlgeschlagen: ")
                        + (fehler[0] ? QString::fromLocal8Bit(fehler) : QString::fromLatin1(curl_easy_strerror(rc))));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    FHttpStatus = int(status);

    // Parameters after a semicolon are cut off before comparing. An answer without a content type
    // counts as HTML.
    const bool pdf = e.contentType.split(';').value(0).trimmed().toLower() == "application/pdf";
    const QString ziel = FSaldenlisteFQFN + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".html"));
    QFile a(ziel);
    // The PDF receipt arrives in base64 and is decoded; other answers are written as received. The
    // ending is added to the full name, so "a.xml" gives "a.xml.pdf".
    if (!a.open(QIODevice::WriteOnly | QIODevice::Truncate) || a.write(pdf ? QByteArray::fromBase64(e.body) : e.body) < 0)
        throw Exception(QStringLiteral("Die Antwort des Statistik-Portals kann nicht in \"%1\" gespeichert werden.").arg(ziel));
    a.close();
    // Set before the verdict, so a caller that catches the refusal can still open the answer.
    FResultFile = ziel;
    if (status / 100 != 2 || !pdf)
        throw Exception(QStringLiteral("Das Statistik-Portal hat die Übermittlung nicht angenommen (HTTP %1). Die Antwort steht in \"%2\".")
                            .arg(status)
                            .arg(ziel));
}
