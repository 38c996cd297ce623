#pragma once
// The blocking HTTP(S) client of the program's downloads and uploads (libcurl): cookies kept
// between the requests of one client, redirects followed, HTTPS with the server's certificate
// and host name checked, progress reported through callbacks that can abort the request.
// Not visual; one client belongs to one thread at a time.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

QK_DECLARE_EXCEPTION(EHttpClientFehler, Exception);

struct THttpClientAntwort {
    long Status = 0;
    QByteArray Body;                // empty when the body went to a target device
    QByteArray ContentDisposition;
    QByteArray Umleitung;           // the target of a redirect not followed (UmleitungenFolgen off)
    QByteArray Statuszeile;         // "HTTP/1.1 200 OK" of the last answer
    QByteArray ContentType;
};

// One field of a multipart form.
struct THttpFormTeil {
    QByteArray Name;
    QByteArray Daten;
    QString Dateiname;              // set: a file part
    QByteArray ContentType;         // empty: none for a field, the default for a file
};

class THttpClientCurl {
public:
    explicit THttpClientCurl(const QByteArray& userAgent);
    ~THttpClientCurl();
    THttpClientCurl(const THttpClientCurl&) = delete;
    THttpClientCurl& operator=(const THttpClientCurl&) = delete;

    // Seconds until a connection must stand, and without any data before the request fails.
    int VerbindungsTimeout = 30;
    int LeseTimeout = 60;
    // Off: a redirect is answered with its status and target, for the caller to check.
    bool UmleitungenFolgen = true;
    // Set: the certificates trusted instead of the system's.
    QString ZertifikatsDatei;
    // Set: sent as the "Authorization" header of each request.
    QByteArray Authorization;
    // Set ("host:port"): every request goes through this HTTP proxy, with the user and password
    // when a user is set; empty: the environment's proxy, or none at all with OhneProxy.
    QString Proxy;
    bool OhneProxy = false;
    QString ProxyBenutzer;
    QString ProxyPasswort;

    // Called from the client's thread. A false answer of OnWork/OnUpload ends the request with
    // the silent abort "Abbruch".
    std::function<void(const QString& status)> OnStatus;
    std::function<void(int64_t size)> OnWorkBegin;
    std::function<bool(int64_t done)> OnWork;
    std::function<bool(int64_t sent)> OnUpload;
    std::function<void()> OnWorkEnd;

    // Transport errors raise EHttpClientFehler; an HTTP error status is answered, not raised.
    THttpClientAntwort Get(const QString& url, QIODevice* target = nullptr);
    THttpClientAntwort PostForm(const QString& url, const std::vector<THttpFormTeil>& teile);
    // The head of the answer only.
    THttpClientAntwort Head(const QString& url);

private:
    THttpClientAntwort Perform(const QString& url, QIODevice* target, void* mime);
    friend struct THttpClientCurlState;
    void* fCurl = nullptr;
    QByteArray fUserAgent;
};

// The HTTP proxy the desktop hands its programs (http_proxy, HTTP_PROXY); false when none.
bool SystemHttpProxy(QString& host, int& port);
