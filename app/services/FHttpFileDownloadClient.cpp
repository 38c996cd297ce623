#include "app/services/FHttpFileDownloadClient.h"

#include <QtCore/QUrl>

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QIODevice>

#include <curl/curl.h>

struct THttpClientCurlState {
    THttpClientCurl* client = nullptr;
    QIODevice* target = nullptr;
    THttpClientAntwort* antwort = nullptr;
    bool begonnen = false;
    bool abgebrochen = false;
    bool schreibFehler = false;
    int64_t angekuendigt = -1;
    long status = 0;

    static size_t Schreiben(char* data, size_t size, size_t n, void* user)
    {
        auto* st = static_cast<THttpClientCurlState*>(user);
        const size_t bytes = size * n;
        st->Beginnen();
        if (st->target) {
            if (st->target->write(data, qint64(bytes)) != qint64(bytes)) {
                st->schreibFehler = true;
                return 0;
            }
        } else {
            st->antwort->Body.append(data, qsizetype(bytes));
        }
        return bytes;
    }

    static size_t Kopfzeile(char* data, size_t size, size_t n, void* user)
    {
        auto* st = static_cast<THttpClientCurlState*>(user);
        const QByteArray line = QByteArray(data, qsizetype(size * n)).trimmed();
        if (line.startsWith("HTTP/")) {
            st->status = line.split(' ').value(1).toLong();
            st->antwort->Statuszeile = line;
            st->antwort->ContentType.clear();
            st->angekuendigt = -1;
            st->antwort->ContentDisposition.clear();
        } else if (line.toLower().startsWith("content-length:")) {
            st->angekuendigt = line.mid(15).trimmed().toLongLong();
        } else if (line.toLower().startsWith("content-type:")) {
            st->antwort->ContentType = line.mid(13).trimmed();
        } else if (line.toLower().startsWith("content-disposition:")) {
            st->antwort->ContentDisposition = line.mid(20).trimmed();
        } else if (line.isEmpty() && st->status >= 200 && st->status < 300) {
            st->Beginnen();
        }
        return size * n;
    }

    static int Fortschritt(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
    {
        auto* st = static_cast<THttpClientCurlState*>(user);
        THttpClientCurl* c = st->client;
        bool weiter = true;
        // Nothing may unwind through the library: a failing handler ends the request.
        try {
            if (st->begonnen && c->OnWork)
                weiter = c->OnWork(int64_t(dlnow));
            if (weiter && c->OnUpload)
                weiter = c->OnUpload(int64_t(ulnow));
        } catch (...) {
            weiter = false;
        }
        if (!weiter)
            st->abgebrochen = true;
        return weiter ? 0 : 1;
    }

    void Beginnen()
    {
        if (begonnen)
            return;
        begonnen = true;
        if (client->OnWorkBegin)
            client->OnWorkBegin(angekuendigt < 0 ? 0 : angekuendigt);
    }
};

THttpClientCurl::THttpClientCurl(const QByteArray& userAgent) : fUserAgent(userAgent)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    fCurl = curl_easy_init();
    if (!fCurl)
        throw EHttpClientFehler(QStringLiteral("Der HTTP-Client kann nicht angelegt werden."));
    CURL* c = static_cast<CURL*>(fCurl);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, fUserAgent.constData());
}

THttpClientCurl::~THttpClientCurl()
{
    curl_easy_cleanup(static_cast<CURL*>(fCurl));
}

THttpClientAntwort THttpClientCurl::Get(const QString& url, QIODevice* target)
{
    curl_easy_setopt(static_cast<CURL*>(fCurl), CURLOPT_HTTPGET, 1L);
    return Perform(url, target, nullptr);
}

THttpClientAntwort THttpClientCurl::Head(const QString& url)
{
    CURL* c = static_cast<CURL*>(fCurl);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    struct Zurueck {
        CURL* c;
        ~Zurueck() { curl_easy_setopt(c, CURLOPT_HTTPGET, 1L); }
    } zurueck{c};
    return Perform(url, nullptr, nullptr);
}

bool SystemHttpProxy(QString& host, int& port)
{
    host.clear();
    port = 0;
    for (const char* n : {"http_proxy", "HTTP_PROXY"}) {
        const QString wert = qEnvironmentVariable(n).trimmed();
        if (wert.isEmpty())
            continue;
        const QUrl url = QUrl::fromUserInput(wert);
        host = url.host();
        port = url.port(0);
        return !host.isEmpty();
    }
    return false;
}

THttpClientAntwort THttpClientCurl::PostForm(const QString& url, const std::vector<THttpFormTeil>& teile)
{
    CURL* c = static_cast<CURL*>(fCurl);
    curl_mime* mime = curl_mime_init(c);
    struct MimeFrei {
        curl_mime* m;
        ~MimeFrei() { curl_mime_free(m); }
    } frei{ mime };
    for (const THttpFormTeil& t : teile) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, t.Name.constData());
        curl_mime_data(part, t.Daten.constData(), size_t(t.Daten.size()));
        if (!t.ContentType.isEmpty())
            curl_mime_type(part, t.ContentType.constData());
        if (!t.Dateiname.isNull()) {
            curl_mime_filename(part, t.Dateiname.toUtf8().constData());
            curl_mime_encoder(part, "binary");
        }
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    THttpClientAntwort a = Perform(url, nullptr, mime);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    return a;
}

THttpClientAntwort THttpClientCurl::Perform(const QString& url, QIODevice* target, void*)
{
    CURL* c = static_cast<CURL*>(fCurl);
    THttpClientAntwort antwort;
    THttpClientCurlState st;
    st.client = this;
    st.target = target;
    st.antwort = &antwort;
    char fehler[CURL_ERROR_SIZE] = {};
    const QByteArray adresse = url.toUtf8();
    curl_slist* kopf = curl_slist_append(nullptr, "Accept: text/html, */*");
    kopf = curl_slist_append(kopf, "Expect:");
    if (!Authorization.isEmpty())
        kopf = curl_slist_append(kopf, QByteArray("Authorization: " + Authorization).constData());
    struct KopfFrei {
        curl_slist* l;
        ~KopfFrei() { curl_slist_free_all(l); }
    } kopfFrei{ kopf };
    curl_easy_setopt(c, CURLOPT_URL, adresse.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopf);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehler);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(VerbindungsTimeout));
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, UmleitungenFolgen ? 1L : 0L);
    const QByteArray zertifikate = ZertifikatsDatei.toLocal8Bit();
    if (!zertifikate.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, zertifikate.constData());
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(LeseTimeout));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &THttpClientCurlState::Schreiben);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &st);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &THttpClientCurlState::Kopfzeile);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &st);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &THttpClientCurlState::Fortschritt);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &st);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // An empty text keeps the environment's proxy out as well.
    const QByteArray proxy = Proxy.toUtf8();
    curl_easy_setopt(c, CURLOPT_PROXY, Proxy.isEmpty() && !OhneProxy ? nullptr : proxy.constData());
    // A proxy asked for is used for every host, whatever the environment exempts.
    curl_easy_setopt(c, CURLOPT_NOPROXY, Proxy.isEmpty() ? nullptr : "");
    const QByteArray proxyBenutzer = ProxyBenutzer.toUtf8();
    const QByteArray proxyPasswort = ProxyPasswort.toUtf8();
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyBenutzer.isEmpty() ? nullptr : proxyBenutzer.constData());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyBenutzer.isEmpty() ? nullptr : proxyPasswort.constData());
    if (OnStatus)
        OnStatus(QStringLiteral("Connecting"));
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (OnStatus)
        OnStatus(QStringLiteral("Disconnected"));
    if (st.abgebrochen)
        throw ESilentRIViolation(QStringLiteral("Abbruch"));
    if (rc != CURLE_OK) {
        const QString text = fehler[0] ? QString::fromLocal8Bit(fehler) : QString::fromLatin1(curl_easy_strerror(rc));
        throw EHttpClientFehler(st.schreibFehler ? QStringLiteral("Die Datei kann nicht geschrieben werden.") : text);
    }
    if (OnWorkEnd && st.begonnen)
        OnWorkEnd();
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    antwort.Status = status;
    if (!UmleitungenFolgen) {
        char* ziel = nullptr;
        if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &ziel) == CURLE_OK && ziel)
            antwort.Umleitung = QByteArray(ziel);
    }
    return antwort;
}
