/*
 * Decides whether an address may receive credentials and narrows a libcurl handle to match. Both
 * functions trim and parse the address alike and share one loopback test, so they agree on when
 * plain http is allowed.
 */
#include "base/utils/ZugangsdatenAdresse.h"

#include <QtCore/QUrl>
#include <QtCore/QStringList>

#include <curl/curl.h>

namespace {

bool ZugangsdatenNurHier(const QUrl& u)
{
    // QUrl gives an IPv6 host without its brackets, hence the bare "::1".
    const QString host = u.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8, written as four numbers.
    const QStringList teile = host.split(u'.');
    // Counting the parts keeps out names that merely begin like a loopback address:
    // "127.0.0.1.example.com" has six parts.
    bool ok = teile.size() == 4 && teile.first() == QLatin1String("127");
    for (const QString& t : teile) {
        bool zahl = false;
        const int n = t.toInt(&zahl);
        ok = ok && zahl && n >= 0 && n <= 255;
    }
    return ok;
}

} // namespace

void ZugangsdatenAdressePruefen(const QString& url, const QString& was)
{
    const QUrl u(url.trimmed());
    const QString schema = u.scheme().toLower();
    // An https address without a host falls through to the exception.
    if (schema == QLatin1String("https") && !u.host().isEmpty())
        return;
    if (schema == QLatin1String("http") && ZugangsdatenNurHier(u))
        return;
    throw EZugangsdatenUnsicher(QStringLiteral("%1 überträgt Zugangsdaten und geht nur verschlüsselt (https) an den Server; "
                                               "die Adresse \"%2\" ist unverschlüsselt.")
                                    .arg(was, url.trimmed()));
}

void ZugangsdatenProtokolle(void* curlHandle, const QString& url)
{
    const QUrl u(url.trimmed());
    const bool hier = u.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && ZugangsdatenNurHier(u);
    // For plain http to another host only https is enabled, so libcurl refuses the transfer even
    // if ZugangsdatenAdressePruefen was not called.
    curl_easy_setopt(static_cast<CURL*>(curlHandle), CURLOPT_PROTOCOLS_STR, hier ? "http,https" : "https");
    curl_easy_setopt(static_cast<CURL*>(curlHandle), CURLOPT_REDIR_PROTOCOLS_STR, "https");
}
