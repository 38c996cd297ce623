/*
 * Asks tax authorities' web services whether a VAT id is valid, builds a text for the user and
 * logs answers as THausfinUIDCheck rows. Three helpers do this with a Start and a SaveResult: a
 * GET to the German service, SOAP calls to the EU service and a FinanzOnline session. Their
 * requests run through UIDHttpSenden, with addresses and timeouts from TUIDDienstEinstellungen;
 * the SOAP ones are built by Umschlag and read by SoapAnfrage. TFONSession keeps settings, key and
 * the last login, whose id later calls send, so a login has to come first. It also uploads files
 * and fetches databox entries.
 */
#include "app/vat/UIDAbfrage.h"
#include "base/utils/ZugangsdatenAdresse.h"

#include "app/vat/FirmenbuchAbfrage.h"
#include "app/printing/ListenDruck.h"

#include "app/vat/UVAXmlSchreiber.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Values are trimmed here, so a stray blank around an address or a number in the ini file does no
// harm to the request or to toInt.
QString Ini(const TIniFile& ini, const char* key, const QString& def)
{
    return ini.ReadString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QLatin1String(key), def).trimmed();
}

// Collects what libcurl delivers during one transfer. The object has to outlive curl_easy_perform,
// because the handle holds a bare pointer to it.
struct Empfang {
    QByteArray body;
    QByteArray statuszeile;
    // libcurl may deliver the body in several pieces of size * n bytes, not null-terminated, so
    // each is appended by length. Returning any other count than the one received would make
    // libcurl abort the transfer with a write error.
    static size_t Daten(char* p, size_t size, size_t n, void* self)
    {
        static_cast<Empfang*>(self)->body.append(p, qsizetype(size * n));
        return size * n;
    }
    // Called once per complete header line, which still ends in its line break. After a redirect
    // the status line of the final answer overwrites the one of the redirect.
    static size_t Kopf(char* p, size_t size, size_t n, void* self)
    {
        const QByteArray zeile(p, qsizetype(size * n));
        // Each answer (an interim 100 included) starts with its status line; the last one counts.
        if (zeile.startsWith("HTTP/"))
            static_cast<Empfang*>(self)->statuszeile = zeile.trimmed();
        return size * n;
    }
};

// The body decoded by the encoding its XML declaration names (UTF-8 without one).
QString AlsText(const QByteArray& body)
{
    // Captures the encoding name between single or double quotes, in any letter case, and only if
    // the declaration stands at the very start of the body apart from white space.
    static const QRegularExpression deklaration(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"),
                                                QRegularExpression::CaseInsensitiveOption);
    // The declaration itself is plain ASCII, so reading the first 200 bytes as Latin-1 finds it
    // without knowing the real encoding yet. An encoding name not handled below falls through to
    // UTF-8.
    const QRegularExpressionMatch m = deklaration.match(QString::fromLatin1(body.left(200)));
    if (m.hasMatch()) {
        const QString enc = m.captured(1).toLower();
        if (enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1") || enc == QLatin1String("iso-8859-15"))
            return QString::fromLatin1(body);
        if (enc == QLatin1String("windows-1252") || enc == QLatin1String("cp1252"))
            return AnsiToStr(body);
    }
    return QString::fromUtf8(body);
}

// Text of the element and all its descendants. A null node gives an empty string, which lets
// callers pass the result of a failed search straight in. The buffer from xmlNodeGetContent
// belongs to the caller and is released after the copy.
QString ElementText(xmlNode* n)
{
    if (!n)
        return QString();
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return s;
}

// Direct child element number nr, counted from 0 among those that match name; a null name matches
// any element. Text nodes between the tags are not counted. A null n gives null, so calls can be
// nested without a check at each level.
xmlNode* Kind(xmlNode* n, const char* name, int nr = 0)
{
    // The countdown stands last in the condition, so it runs for matching elements only. With nr =
    // 1 the first match compares 1 with 0 and leaves nr at 0, and the second match is returned.
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!name || xmlStrcmp(c->name, BAD_CAST name) == 0) && nr-- == 0)
            return c;
    return nullptr;
}

// Null without company data; whatever CreateHF returns is passed on, so callers test the result
// before they use it.
std::unique_ptr<TBaseHausfinanzamt> DeutschesHF()
{
    if (!firmenStamm)
        return nullptr;
    std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm->CreateHF(lrDeutschland);
    return hf;
}

// 0 stands for no signed-in user, so a check can still be logged without one.
int32_t AktBenutzer()
{
    return FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
}

// Date and time come from a single reading of the clock. Two readings around midnight could pair
// the old date with the new time.
void Zeitpunkt(THausfinUIDCheck& c)
{
    const TDateTime jetzt = TDateTime::FromDateTime(UiServices().Now());
    c.SPruefdatum(TDateTime(jetzt.DatePart()));
    c.SPruefzeit(TDateTime(jetzt.TimePart()));
}

// A new log row of a check made now by the current user through the tax office hf.
void NeuerCheck(THausfinUIDCheck& c, TUIDCheckErgebnis ergebnis, int32_t level, TBaseHausfinanzamt* hf, const QString& uid)
{
    c.Init();
    c.SErgebnis_Nr(ergebnis);
    c.SErgebnis_Kurz_1(ergebnis == uceGueltig     ? QStringLiteral("Gültig")
                       : ergebnis == uceUngueltig ? QStringLiteral("Ungültig")
                                                  : QStringLiteral("Unbekannt"));
    c.fCheckLevel = level;
    Zeitpunkt(c);
    c.SHausfinanzamt(hf);
    c.SUID_Nummer(uid);
    c.fBenutzer_ID = AktBenutzer();
}

} // namespace

// A tax office counts only when it also carries the company's own VAT id; one with a blank number
// is treated like a missing one.
bool UIDHasHF(TLandesregel lr)
{
    const std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm ? firmenStamm->CreateHF(lr) : nullptr;
    return hf && !hf->LUID_Nummer().trimmed().isEmpty();
}

// Reads the ini file anew on each call, so a changed setting takes effect with the next query. A
// TFONSession, in contrast, keeps the values it read when it was created.
TUIDDienstEinstellungen TUIDDienstEinstellungen::Lesen()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    TUIDDienstEinstellungen e;
    e.DEServer = Ini(*ini, "DEServer", QStringLiteral("https://evatr.bff-online.de/evatrRPC"));
    e.EUServer = Ini(*ini, "EUServer", QStringLiteral("https://ec.europa.eu/taxation_customs/vies/services/checkVatService"));
    // A missing key, text that is not a whole number, zero and negative values all fall back to
    // def. For VerbindungsTimeoutMs, "20000" gives 20000, while "20s" and "0" both give 15000.
    const auto zahl = [&](const char* key, int def) {
        bool ok = false;
        const int v = Ini(*ini, key, QString()).toInt(&ok);
        return ok && v > 0 ? v : def;
    };
    e.VerbindungsTimeoutMs = zahl("VerbindungsTimeoutMs", 15000);
    e.AntwortTimeoutMs = zahl("AntwortTimeoutMs", 60000);
    // The company register publishes no fixed address of its own: empty until the user sets one.
    e.FONSessionServer = Ini(*ini, "FONSessionServer", QStringLiteral("https://finanzonline.bmf.gv.at/fonws/ws/sessionService"));
    e.FONUIDServer = Ini(*ini, "FONUIDServer", QStringLiteral("https://finanzonline.bmf.gv.at/fon/ws/uidAbfrage/"));
    e.FONUploadServer = Ini(*ini, "FONUploadServer", QStringLiteral("https://finanzonline.bmf.gv.at/fon/ws/fileupload"));
    e.FONDataboxServer = Ini(*ini, "FONDataboxServer", QStringLiteral("https://finanzonline.bmf.gv.at/fon/ws/databox"));
    e.FirmenbuchServer = Ini(*ini, "FirmenbuchServer", QString());
    e.FirmenbuchTimeoutMs = zahl("FirmenbuchTimeoutMs", 30000);
    return e;
}

// The null body is what makes UIDHttpSenden send a GET.
TUIDHttpAntwort UIDHttpGet(const QString& url, const TUIDDienstEinstellungen& einst)
{
    return UIDHttpSenden(url, nullptr, einst);
}

// The envelope is handed on by address, not copied; it stays valid because the call returns only
// after the transfer has ended.
TUIDHttpAntwort UIDHttpSoap(const QString& url, const QByteArray& envelope, const TUIDDienstEinstellungen& einst)
{
    return UIDHttpSenden(url, &envelope, einst);
}

// Runs one blocking request on a fresh handle; soap chooses POST, null chooses GET. Throws
// EUIDAbfrageFehler only when the transfer itself fails. An HTTP error such as 404 or 500 comes
// back as a normal answer with its Status, so callers have to look at that themselves.
TUIDHttpAntwort UIDHttpSenden(const QString& url, const QByteArray* soap, const TUIDDienstEinstellungen& einst,
                              const TUIDHttpExtras* extras)
{
    CURL* c = curl_easy_init();
    if (!c)
        throw EUIDAbfrageFehler(QStringLiteral("libcurl kann nicht gestartet werden."));
    // Releases the handle on every way out, the throw after a failed transfer included.
    struct Frei {
        CURL* c;
        ~Frei() { curl_easy_cleanup(c); }
    } frei{ c };
    Empfang e;
    // Starts out zeroed, so that fehler[0] tells after a failure whether libcurl wrote a message
    // of its own.
    char fehler[CURL_ERROR_SIZE] = {};
    const QByteArray adresse = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, adresse.constData());
    curl_slist* kopf = nullptr;
    // Holds a reference to kopf, not its value: the list is still empty at this point, and the
    // appends below change the pointer. A copy taken here would free nothing.
    struct KopfFrei {
        curl_slist*& l;
        ~KopfFrei() { curl_slist_free_all(l); }
    } kopfFrei{ kopf };
    if (soap) {
        kopf = curl_slist_append(kopf, "Content-Type: text/xml; charset=utf-8");
        kopf = curl_slist_append(kopf, "SOAPAction: \"\"");
        // A header name without a value removes the header. libcurl would otherwise announce
        // larger POST bodies with Expect: 100-continue and wait for the server's go-ahead before
        // sending them.
        kopf = curl_slist_append(kopf, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopf);
        // libcurl does not copy the data behind CURLOPT_POSTFIELDS, so soap must stay unchanged
        // until the transfer is over. The size is given explicitly, so libcurl need not look for a
        // terminating zero.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, soap->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(soap->size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    // Limits the request to web addresses. The address can come from the ini file, and libcurl
    // would otherwise also accept schemes such as file or ftp.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without extras a redirect is not followed; the caller then receives the 3xx status itself,
    // which the callers here treat as a failure.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, extras && extras->Umleitungen ? 1L : 0L);
    // A redirect keeps the scheme's safety: from https only to https; credentials stay with the first host.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive) ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
    const QByteArray benutzer = extras ? extras->Benutzer.toUtf8() : QByteArray();
    QByteArray accept;
    if (extras && !extras->Accept.isEmpty()) {
        accept = "Accept: " + extras->Accept;
        // For a GET the list comes into being only with this append, and for a POST it grows by
        // one entry. Setting CURLOPT_HTTPHEADER again covers both cases.
        kopf = curl_slist_append(kopf, accept.constData());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopf);
    }
    // Basic authentication is switched on only for a non-empty user name; other requests carry no
    // credentials in the HTTP header.
    if (!benutzer.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, "");
    }
    // Cookies kept from an earlier request go into the handle before the transfer, and after it
    // the caller's list is replaced by what the handle then holds. This carries a server session
    // across calls although each call uses a new handle.
    if (extras && extras->Cookies) {
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
        for (const QByteArray& zeile : *extras->Cookies)
            curl_easy_setopt(c, CURLOPT_COOKIELIST, zeile.constData());
    }
    // Checks the certificate chain, and the value 2 below also requires that the certificate names
    // the host being called. TLS 1.2 is the lowest version accepted.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads 0 as its own default of 300 seconds here and as no limit at all for
    // CURLOPT_TIMEOUT_MS. The lower bound of 1 ms keeps a zero or negative setting from reaching
    // it.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, einst.VerbindungsTimeoutMs)));
    // This limit covers the whole transfer, connecting included. With the defaults, a request ends
    // after 60000 ms at the latest, not after 15000 + 60000.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(std::max(1, einst.AntwortTimeoutMs)));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehler);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Empfang::Daten);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &e);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Empfang::Kopf);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &e);
    // Abbruch points to an atomic flag that another thread may set while this one is blocked in
    // the transfer. It has to live until the call returns. Progress reports are off by default in
    // libcurl, so the callback would not run without switching them on.
    if (einst.Abbruch) {
        // A non-zero return breaks the transfer off.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, einst.Abbruch);
        // The leading plus turns the lambda into a plain function pointer. curl_easy_setopt takes
        // variable arguments, so no conversion would happen by itself.
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, +[](void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            return static_cast<const std::atomic<bool>*>(p)->load() ? 1 : 0;
        });
    }
    const CURLcode rc = curl_easy_perform(c);
    // The handle's own message is more specific, for instance naming the host; the general text
    // for the code is used when there is none.
    if (rc != CURLE_OK)
        throw EUIDAbfrageFehler(fehler[0] ? QString::fromLocal8Bit(fehler) : QString::fromLatin1(curl_easy_strerror(rc)));
    // Reached only after a successful transfer, so after an error the caller's cookies are
    // unchanged. The list from libcurl belongs to this code and is freed once its lines are
    // copied.
    if (extras && extras->Cookies) {
        curl_slist* liste = nullptr;
        curl_easy_getinfo(c, CURLINFO_COOKIELIST, &liste);
        extras->Cookies->clear();
        for (curl_slist* z = liste; z; z = z->next)
            extras->Cookies->append(QByteArray(z->data));
        curl_slist_free_all(liste);
    }
    TUIDHttpAntwort a;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.Status);
    // "HTTP/1.1 404 Not Found": the reason phrase follows the second blank.
    const QList<QByteArray> teile = e.statuszeile.split(' ');
    if (teile.size() > 2)
        a.Grund = e.statuszeile.mid(teile[0].size() + teile[1].size() + 2);
    a.Body = std::move(e.body);
    return a;
}

// Status 5 is let through by the filter so that it can be handled here. The row then gets a new
// date and time one second later and is inserted again, which makes it differ from the first
// attempt in its time. This blocks the calling thread for that second. The filter is emptied at
// the end.
void UIDCheckSpeichern(THausfinUIDCheck& check)
{
    check.GetPB()->SetStatusFilter({5});
    check.GetPB()->Insert();
    if (check.GetPB()->status() == 5) {
        UiServices().Sleep(1000);
        Zeitpunkt(check);
        check.GetPB()->Insert();
    }
    check.GetPB()->SetStatusFilter({});
}

// ---------------------------------------------------------------- German confirmation service

TuidAbfrageServiceDEHlp::TuidAbfrageServiceDEHlp() = default;
TuidAbfrageServiceDEHlp::~TuidAbfrageServiceDEHlp() = default;

// Builds the complete GET address. A company name decides the kind of query: with it, place,
// postcode and street go along, even if blank; without it just the two VAT ids are sent.
QString TuidAbfrageServiceDEHlp::AnfrageAdresse(const QString& server, const QString& eigeneUID) const
{
    QString query;
    const auto param = [&](const char* name, const QString& wert) {
        // The first parameter opens the query with a question mark, later ones follow with an
        // ampersand. Values are percent-encoded as UTF-8, so "Müller & Co" becomes
        // "M%C3%BCller%20%26%20Co" and its ampersand cannot start a new parameter.
        query += (query.isEmpty() ? u'?' : u'&') + QLatin1String(name) + u'='
                 + QString::fromLatin1(QUrl::toPercentEncoding(wert));
    };
    param("UstId_1", eigeneUID);
    param("UstId_2", Fuid);
    if (!FFirmenname.isEmpty()) {
        param("Firmenname", FFirmenname);
        param("Ort", FOrt);
        param("PLZ", FPLZ);
        param("Strasse", FStrasse);
    }
    return server + query;
}

// The comparison is exact, so a lower-case letter or an empty value ends up in the last text.
QString TuidAbfrageServiceDEHlp::MatchCodeText(const QString& code)
{
    if (code == QLatin1String("A"))
        return QStringLiteral("A = stimmt überein");
    if (code == QLatin1String("B"))
        return QStringLiteral("B = stimmt nicht überein");
    if (code == QLatin1String("C"))
        return QStringLiteral("C = nicht angefragt");
    if (code == QLatin1String("D"))
        return QStringLiteral("D = vom EU-Mitgliedsstaat nicht mitgeteilt");
    return QStringLiteral("inerner Fehler");
}

// 203 and 204 put the validity dates into the text, so both dates must have been read from the
// answer before the call. A code not in the list gives an empty string, and the result then shows
// the bare number.
QString TuidAbfrageServiceDEHlp::ErrorCodeText(int32_t code, const QString& gueltigAb, const QString& gueltigBis)
{
    switch (code) {
    case 200: return QStringLiteral("Die angefragte USt-IdNr. ist gültig.");
    case 201: return QStringLiteral("Die angefragte USt-IdNr. ist ungültig.");
    case 202:
        return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie ist nicht in der Unternehmerdatei des betreffenden "
                              "EU-Mitgliedstaates registriert. Hinweis: Ihr Geschäftspartner kann seine gültige USt-IdNr. bei "
                              "der für ihn zuständigen Finanzbehörde in Erfahrung bringen. Möglicherweise muss er einen Antrag "
                              "stellen, damit seine USt-IdNr. in die Datenbank aufgenommen wird.");
    case 203:
        return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie ist erst ab dem ... gültig (siehe Feld ")
               + InDblQuotes(gueltigAb) + QStringLiteral(").");
    case 204:
        return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie war im Zeitraum von ... bis ... gültig (siehe Feld ")
               + InDblQuotes(gueltigAb) + QStringLiteral(" und ") + InDblQuotes(gueltigBis) + QStringLiteral(").");
    case 205:
        return QStringLiteral("Ihre Anfrage kann derzeit durch den angefragten EU-Mitgliedstaat oder aus anderen Gründen nicht "
                              "beantwortet werden. Bitte versuchen Sie es später noch einmal. Bei wiederholten Problemen wenden "
                              "Sie sich bitte an das Bundeszentralamt für Steuern - Dienstsitz Saarlouis.");
    case 206:
        return QStringLiteral("Ihre deutsche USt-IdNr. ist ungültig. Eine Bestätigungsanfrage ist daher nicht möglich. Den Grund "
                              "hierfür können Sie beim Bundeszentralamt für Steuern - Dienstsitz Saarlouis - erfragen.");
    case 207:
        return QStringLiteral("Ihnen wurde die deutsche USt-IdNr. ausschliesslich zu Zwecken der Besteuerung des "
                              "innergemeinschaftlichen Erwerbs erteilt. Sie sind somit nicht berechtigt, Bestätigungsanfragen "
                              "zu stellen.");
    case 208:
        return QStringLiteral("Für die von Ihnen angefragte USt-IdNr. läuft gerade eine Anfrage von einem anderen Nutzer. Eine "
                              "Bearbeitung ist daher nicht möglich. Bitte versuchen Sie es später noch einmal.");
    case 209:
        return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie entspricht nicht dem Aufbau der für diesen "
                              "EU-Mitgliedstaat gilt. ( Aufbau der USt-IdNr. aller EU-Länder)");
    case 210:
        return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie entspricht nicht den Prüfziffernregeln die für diesen "
                              "EU-Mitgliedstaat gelten.");
    case 211:
        return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie enthält unzulässige Zeichen (wie z.B. Leerzeichen oder "
                              "Punkt oder Bindestrich usw.).");
    case 212: return QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie enthält ein unzulässiges Länderkennzeichen.");
    case 213: return QStringLiteral("Die Abfrage einer deutschen USt-IdNr. ist nicht möglich.");
    case 214:
        return QStringLiteral("Ihre deutsche USt-IdNr. ist fehlerhaft. Sie beginnt mit ") + InDblQuotes(QStringLiteral("DE"))
               + QStringLiteral(" gefolgt von 9 Ziffern.");
    case 215:
        return QStringLiteral("Ihre Anfrage enthält nicht alle notwendigen Angaben für eine einfache Bestätigungsanfrage (Ihre "
                              "deutsche USt-IdNr. und die ausl. USt-IdNr.).  Ihre Anfrage kann deshalb nicht bearbeitet werden.");
    case 216:
        return QStringLiteral("Ihre Anfrage enthält nicht alle notwendigen Angaben für eine qualifizierte Bestätigungsanfrage "
                              "(Ihre deutsche USt-IdNr., die ausl. USt-IdNr., Firmenname einschl. Rechtsform und Ort).  Es wurde "
                              "eine einfache Bestätigungsanfrage durchgeführt mit folgenden Ergebnis:  Die angefragte USt-IdNr. "
                              "ist gültig.");
    case 217:
        return QStringLiteral("Bei der Verarbeitung der Daten aus dem angefragten EU-Mitgliedstaat ist ein Fehler aufgetreten. "
                              "Ihre Anfrage kann deshalb nicht bearbeitet werden.");
    case 218:
        return QStringLiteral("Eine qualifizierte Bestätigung ist zur Zeit nicht möglich. Es wurde eine einfache "
                              "Bestätigungsanfrage mit folgendem Ergebnis durchgeführt:  Die angefragte USt-IdNr. ist gültig.");
    case 219:
        return QStringLiteral("Bei der Durchführung der qualifizierten Bestätigungsanfrage ist ein Fehler aufgetreten. Es wurde "
                              "eine einfache Bestätigungsanfrage mit folgendem Ergebnis durchgeführt:  Die angefragte USt-IdNr. "
                              "ist gültig.");
    case 220:
        return QStringLiteral("Bei der Anforderung der amtlichen Bestätigungsmitteilung ist ein Fehler aufgetreten. Sie werden "
                              "kein Schreiben erhalten.");
    case 221:
        return QStringLiteral("Die Anfragedaten enthalten nicht alle notwendigen Parameter oder einen ungültigen Datentyp. Weitere "
                              "Informationen erhalten Sie bei den Hinweisen zum Schnittstelle - Aufruf.");
    case 999:
        return QStringLiteral("Eine Bearbeitung Ihrer Anfrage ist zurzeit nicht möglich. Bitte versuchen Sie es später noch einmal.");
    default: return QString();
    }
}

// Queries the service, turns the answer into lines for the user and logs the outcome. Errors in
// the request or the XML end up in FResultStr and still lead to SaveResult, which then logs the id
// as unknown. An exception from SaveResult itself goes to the caller.
void TuidAbfrageServiceDEHlp::Start()
{
    FResultStr.clear();
    FResultStrInt.clear();
    FBeantwortet = false;
    FHF = DeutschesHF();
    if (!FHF) {
        // The log row needs its tax office; without one nothing is asked and nothing logged.
        FResultStr = QStringLiteral("Deutsches Hausfinanzamt ") + InDblQuotes(QStringLiteral("D")) + QStringLiteral(" fehlt!");
        return;
    }
    try {
        const TUIDDienstEinstellungen einst = TUIDDienstEinstellungen::Lesen();
        const TUIDHttpAntwort a = UIDHttpGet(AnfrageAdresse(einst.DEServer, FHF->LUID_Nummer().trimmed()), einst);
        const QString body = AlsText(a.Body);
        // Set before the status and the XML are looked at, so the raw answer reaches the log even
        // when it cannot be understood.
        FResultStrInt = body;
        if (a.Status >= 200 && a.Status < 300) {
            FResultStr = body;
            // The parser gets the raw bytes, not the decoded text, because it applies the encoding
            // of the XML declaration itself. Its messages are switched off and it loads nothing
            // over the network; a failure shows as a null doc.
            const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
                xmlReadMemory(a.Body.constData(), int(a.Body.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                xmlFreeDoc);
            if (!doc)
                throw EUIDAbfrageFehler(QStringLiteral("Die Antwort des Servers ist kein gültiges XML."));
            QString zeilen;
            QString errorZeile;
            bool codeGelesen = false;
            // Walks the child elements of the root. Each holds a value, in it an array, and in its
            // data two values with a string: first the key, then its content. An element built
            // differently yields an empty key and is passed over.
            for (xmlNode* p = Kind(xmlDocGetRootElement(doc.get()), nullptr); p; p = p->next) {
                if (p->type != XML_ELEMENT_NODE)
                    continue;
                xmlNode* data = Kind(Kind(Kind(p, "value"), "array"), "data");
                const QString key = ElementText(Kind(Kind(data, nullptr, 0), "string"));
                const QString wert = ElementText(Kind(Kind(data, nullptr, 1), "string"));
                if (key == QLatin1String("ErrorCode")) {
                    bool ok = false;
                    FErrorCode = wert.trimmed().toInt(&ok);
                    // An error code that is no number leaves the query unanswered, whatever other
                    // fields were read.
                    codeGelesen = ok;
                    zeilen += wert + QStringLiteral(": ") + QChar(0x1f) + CRLF; // the explanation may need dates given later
                } else if (key == QLatin1String("Erg_PLZ") || key == QLatin1String("Erg_Name") || key == QLatin1String("Erg_Ort")) {
                    zeilen += key + QStringLiteral(": ") + MatchCodeText(wert) + CRLF;
                } else if (key == QLatin1String("Erg_Str")) {
                    zeilen += QStringLiteral("Erg_Strasse: ") + MatchCodeText(wert) + CRLF;
                } else if (key == QLatin1String("Gueltig_ab") || key == QLatin1String("Gueltig_bis")) {
                    (key == QLatin1String("Gueltig_ab") ? FGueltigAb : FGueltigBis) = wert;
                    if (!wert.isEmpty())
                        zeilen += key + QStringLiteral(": ") + wert + CRLF;
                }
            }
            // Done after the loop, since the dates can follow the error code in the answer. The
            // control character marks the place because it is not allowed in XML 1.0 and so cannot
            // come from the answer.
            zeilen.replace(QChar(0x1f), ErrorCodeText(FErrorCode, FGueltigAb, FGueltigBis));
            FBeantwortet = codeGelesen;
            FResultStr = zeilen + CRLF + body;
        } else {
            FResultStr += CRLF + CRLF + QStringLiteral("Unerwarteter Fehler: ") + InDblQuotes(QString::fromLatin1(a.Grund)) + CRLF
                          + QStringLiteral("Code: ") + InDblQuotes(QString::number(a.Status));
        }
    } catch (const Exception& e) {
        FResultStr = QStringLiteral("Unerwarteter Fehler; ") + e.Message();
    }
    SaveResult();
}

// Fetches the German tax office itself if Start has not done so.
void TuidAbfrageServiceDEHlp::SaveResult()
{
    if (!FHF)
        FHF = DeutschesHF();
    // A confirmation (200, or a simple one in place of a qualified one) is valid; an answer that
    // could not be given, and any failure to reach the service, says nothing about the id.
    TUIDCheckErgebnis ergebnis = uceUngueltig;
    // FBeantwortet is asked first: without a code read from the answer, FErrorCode says nothing
    // about this query. So 216 is logged as valid, 202 as invalid and 205 as unknown.
    if (!FBeantwortet || FErrorCode == 205 || FErrorCode == 208 || FErrorCode == 999)
        ergebnis = uceUnbekannt;
    else if (FErrorCode == 200 || FErrorCode == 216 || FErrorCode == 218 || FErrorCode == 219)
        ergebnis = uceGueltig;
    THausfinUIDCheck c;
    NeuerCheck(c, ergebnis, 7, FHF.get(), Fuid);
    // Cut to 100 characters, and the raw answer below to 4096; longer texts lose their end without
    // notice.
    c.SErgebnis_Kurz_2(ErrorCodeText(FErrorCode, FGueltigAb, FGueltigBis).left(100));
    c.SErgebnis_Lang(FResultStrInt.left(4096));
    UIDCheckSpeichern(c);
}

// ---------------------------------------------------------------- EU service

namespace {

// Namespace names are compared as text and never called as addresses. They have to match the
// service's definition to the letter, independently of the server address in the settings.
const char* const SoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const ViesNs = "urn:ec.europa.eu:taxud:vies:services:checkVat:types";

using EVIESFault = ESoapFault;
using TFelder = std::vector<std::pair<const char*, QString>>;

// Wraps the fields in a SOAP 1.1 envelope, with the operation and its fields in the namespace ns.
// The fields are written in the order given, which is why TFelder is a vector and not a map: SOAP
// services commonly define their fields as a sequence.
QByteArray Umschlag(const char* operation, const TFelder& felder, const char* ns = ViesNs)
{
    TUVAXmlSchreiber w("UTF-8");
    w.start("soapenv:Envelope");
    w.attribut("xmlns:soapenv", QString::fromLatin1(SoapNs));
    w.attribut("xmlns:urn", QString::fromLatin1(ns));
    w.start("soapenv:Body");
    w.start((QByteArray("urn:") + operation).constData());
    for (const auto& [name, wert] : felder)
        w.element((QByteArray("urn:") + name).constData(), wert);
    // One call for each start above: operation, body, envelope.
    w.ende();
    w.ende();
    w.ende();
    return w.fertig();
}

// Depth-first search through n, its following siblings and everything below them, returning the
// first hit. To stay inside one element, callers pass its children; passing the element itself
// would also search its siblings. Prefixes do not matter, because libxml2 keeps them apart from
// the name, so "Fault" also finds soapenv:Fault.
xmlNode* Suche(xmlNode* n, const char* name)
{
    for (xmlNode* c = n; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
            return c;
        if (xmlNode* t = Suche(c->children, name))
            return t;
    }
    return nullptr;
}

// The element as written in the answer, its own tags included.
QString AlsXml(xmlNode* n)
{
    if (!n)
        return QString();
    xmlBuffer* b = xmlBufferCreate();
    xmlNodeDump(b, n->doc, n, 0, 0);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(b)));
    xmlBufferFree(b);
    return s;
}

// Posts one request to url; the element answerName of the answer, or ESoapFault for a fault,
// or EUIDAbfrageFehler for anything else.
using TDocPtr = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;
// On success antwort points into the returned document. The caller must keep that document for as
// long as it reads antwort, even if it never uses the variable itself. When an exception is
// thrown, antwort is not set.
TDocPtr SoapAnfrage(const QString& url, const QByteArray& umschlag, const char* antwortName, const char* dienst,
                    xmlNode*& antwort, const TUIDDienstEinstellungen& einst)
{
    const TUIDHttpAntwort a = UIDHttpSoap(url, umschlag, einst);
    TDocPtr doc(xmlReadMemory(a.Body.constData(), int(a.Body.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                xmlFreeDoc);
    xmlNode* wurzel = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // Faults are looked for before the status is tested, because SOAP 1.1 servers send them with
    // HTTP 500. The other way round, the fault's code and text would be lost behind a bare "HTTP
    // 500".
    if (xmlNode* f = Suche(wurzel, "Fault")) {
        xmlNode* detail = Suche(f->children, "detail");
        throw ESoapFault(ElementText(Suche(f->children, "faultcode")).trimmed(),
                         ElementText(Suche(f->children, "faultstring")).trimmed(), ElementText(detail).trimmed(),
                         AlsXml(detail));
    }
    // Reached with an unreadable body too: the root is then null, so no fault is found. A failure
    // status gives this error, and a 2xx status leads to the one about the missing result.
    if (a.Status < 200 || a.Status >= 300)
        throw EUIDAbfrageFehler(QStringLiteral("HTTP %1 %2").arg(a.Status).arg(QString::fromLatin1(a.Grund)));
    antwort = Suche(wurzel, antwortName);
    if (!antwort)
        throw EUIDAbfrageFehler(QStringLiteral("Die Antwort des %1 enthält kein Ergebnis.").arg(QLatin1String(dienst)));
    return doc;
}

// The name of the answer element follows from the operation: checkVat is answered by
// checkVatResponse. Callers that pass no settings get them freshly read from the ini file.
TDocPtr ViesAnfrage(const char* operation, const TFelder& felder, xmlNode*& antwort,
                    const TUIDDienstEinstellungen& einst = TUIDDienstEinstellungen::Lesen())
{
    return SoapAnfrage(einst.EUServer, Umschlag(operation, felder), (QByteArray(operation) + "Response").constData(),
                       "EU-Servers", antwort, einst);
}

// Reads the answers of both operations. Fields that an operation does not return are simply empty.
TVIESAntwort Lesen(xmlNode* r)
{
    const auto t = [r](const char* name) { return ElementText(Suche(r->children, name)).trimmed(); };
    TVIESAntwort a;
    a.countryCode = t("countryCode");
    a.vatNumber = t("vatNumber");
    a.requestDate = t("requestDate");
    // An XML boolean may be written as "true" or as "1"; anything else, a missing element
    // included, counts as not valid.
    a.valid = t("valid") == QLatin1String("true") || t("valid") == QLatin1String("1");
    a.traderName = t("traderName");
    a.traderCompanyType = t("traderCompanyType");
    a.traderAddress = t("traderAddress");
    a.traderStreet = t("traderStreet");
    a.traderPostcode = t("traderPostcode");
    a.traderCity = t("traderCity");
    a.traderNameMatch = t("traderNameMatch");
    a.traderCompanyTypeMatch = t("traderCompanyTypeMatch");
    a.traderStreetMatch = t("traderStreetMatch");
    a.traderPostcodeMatch = t("traderPostcodeMatch");
    a.traderCityMatch = t("traderCityMatch");
    a.requestIdentifier = t("requestIdentifier");
    return a;
}

// The requester: the company's tax office, else the one of nation "A", else the first.
std::unique_ptr<TBaseHausfinanzamt> Anfrager(bool& referenziert)
{
    auto hf = std::make_unique<TBaseHausfinanzamt>();
    // Statuses 4 and 9 are left to the code below, which tests status() after each read and moves
    // on to the next choice.
    hf->GetPB()->SetStatusFilter({4, 9});
    referenziert = false;
    if (firmenStamm && firmenStamm->fHausfinanzamt_ID != 0) {
        hf->SetKeyID(firmenStamm->fHausfinanzamt_ID);
        hf->GetPB()->Curr();
        if (hf->GetPB()->status() == 0) {
            referenziert = true;
            return hf;
        }
    }
    hf->SetKeyNationCode(QStringLiteral("A"));
    hf->GetPB()->Curr();
    if (hf->GetPB()->status() == 0)
        return hf;
    hf->GetPB()->First();
    return hf->GetPB()->status() == 0 ? std::move(hf) : nullptr;
}

// Existing CRLF pairs are first reduced to LF. Without that, the second step would turn each pair
// into CR CR LF.
QString MitCRLF(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s.replace(u'\n', CRLF);
}

} // namespace

// Ignores upper and lower case. A fault not listed here gives an empty string, so callers can
// append the result without testing it.
QString TuidAbfrageServiceEUHlp::VIESFehlerText(const QString& faultString)
{
    const QString f = faultString.toUpper();
    if (f == QLatin1String("INVALID_INPUT"))
        return QStringLiteral("The provided CountryCode is invalid or the VAT number is empty.");
    if (f == QLatin1String("SERVICE_UNAVAILABLE"))
        return QStringLiteral("The SOAP service is unavailable, try again later");
    if (f == QLatin1String("MS_UNAVAILABLE"))
        return QStringLiteral("The Member State service is unavailable, try again later or with another Member State");
    if (f == QLatin1String("TIMEOUT"))
        return QStringLiteral("The Member State service could not be reach in time, try again later or with another Member "
                              "State; - SERVER_BUSY; The service can't process your request. Try again latter.");
    return QString();
}

// Asks in two steps: checkVat settles whether the id is valid, and only for a valid one does
// checkVatApprox fetch name, address and request identifier. If the first step fails, nothing is
// logged.
void TuidAbfrageServiceEUHlp::Start()
{
    FResultStr.clear();
    // The first two characters are the country and the rest is the number: "ATU12345678" is sent
    // as "AT" and "U12345678".
    const QString cc = Fuid.left(2);
    const QString nr = Fuid.mid(2);
    TVIESAntwort erst;
    try {
        xmlNode* r = nullptr;
        const TDocPtr doc = ViesAnfrage("checkVat", {{"countryCode", cc}, {"vatNumber", nr}}, r);
        erst = Lesen(r);
    } catch (const EVIESFault& f) {
        FResultStr = QStringLiteral("Unerwarteter Fehler: ") + InDblQuotes(f.message) + CRLF + QStringLiteral("Code: ")
                     + InDblQuotes(f.code) + QStringLiteral(" Detail: ") + InDblQuotes(f.detail) + VIESFehlerText(f.message) + CRLF;
        return;
    } catch (const Exception& e) {
        FResultStr = QStringLiteral("Unerwarteter Fehler: ") + e.Message();
        return;
    }
    if (!erst.valid) {
        FResultStr = erst.countryCode + erst.vatNumber + CRLF + QStringLiteral("Ungültig!");
        // The row for an invalid id takes over just the country and the number from the answer.
        TVIESAntwort a;
        a.countryCode = erst.countryCode;
        a.vatNumber = erst.vatNumber;
        // Caught separately so that a failed insert adds its message below the verdict instead of
        // replacing it.
        try {
            SaveResult(a);
        } catch (const Exception& e) {
            FResultStr += CRLF + e.Message();
        }
        return;
    }
    bool referenziert = false;
    const std::unique_ptr<TBaseHausfinanzamt> anfrager = Anfrager(referenziert);
    try {
        // The requester's id is split in the same way as the one being checked. Without a tax
        // office both parts are sent empty, and it is up to the service to accept or refuse that.
        const QString eigene = anfrager ? anfrager->LUID_Nummer().trimmed() : QString();
        xmlNode* r = nullptr;
        const TDocPtr doc = ViesAnfrage("checkVatApprox",
                                        {{"countryCode", cc}, {"vatNumber", nr}, {"requesterCountryCode", eigene.left(2)},
                                         {"requesterVatNumber", eigene.mid(2)}},
                                        r);
        const TVIESAntwort a = Lesen(r);
        FResultStr = a.countryCode + a.vatNumber + CRLF;
        if (a.valid)
            FResultStr += QStringLiteral("Gültig") + CRLF + a.traderName + CRLF + MitCRLF(a.traderAddress) + CRLF
                          + a.traderCompanyType + CRLF + a.requestIdentifier;
        else
            FResultStr += QStringLiteral("Ungültig!");
        SaveResult(a);
    } catch (const EVIESFault& f) {
        FResultStr = QStringLiteral("UID-Nummer ") + Fuid + QStringLiteral(" Gültig") + CRLF
                     + QStringLiteral("Abfrage der Adresse ergab einen Unerwarteten Fehler; ") + InDblQuotes(f.message) + CRLF
                     + QStringLiteral("Code: ") + InDblQuotes(f.code) + QStringLiteral(" Detail; ") + InDblQuotes(f.detail)
                     + VIESFehlerText(f.message) + CRLF;
        // Here the service objects to the requester and not to the id being checked, so the user
        // is pointed to the company's own VAT id. It is quoted only if it came from the tax office
        // the company refers to; anfrager is not null in that case.
        if (f.message.compare(QLatin1String("INVALID_REQUESTER_INFO"), Qt::CaseInsensitive) == 0)
            FResultStr += CRLF
                          + (referenziert ? QStringLiteral("Möglicherweise ist die eigenen UIDNr.; ")
                                                + InDblQuotes(anfrager->LUID_Nummer().trimmed()) + QStringLiteral(" nicht korrekt!")
                                          : QStringLiteral("Möglicherweise ist die eigenen UIDNr im Hausfinanzamt nicht korrekt!"));
    } catch (const Exception& e) {
        FResultStr = QStringLiteral("Unerwarteter Fehler; ") + e.Message();
    }
}

// For callers that want the bare answer: nothing is logged, and faults and errors arrive as
// exceptions. It waits for the server in the calling thread.
TVIESAntwort VIESCheckVat(const QString& countryCode, const QString& vatNumber)
{
    xmlNode* r = nullptr;
    const TDocPtr doc = ViesAnfrage("checkVat", {{"countryCode", countryCode}, {"vatNumber", vatNumber}}, r);
    return Lesen(r);
}

// Sends no requester, unlike the query in Start.
TVIESAntwort VIESCheckVatApprox(const QString& countryCode, const QString& vatNumber)
{
    xmlNode* r = nullptr;
    const TDocPtr doc = ViesAnfrage("checkVatApprox", {{"countryCode", countryCode}, {"vatNumber", vatNumber}}, r);
    return Lesen(r);
}

// Logs under the Austrian tax office whatever the country of the id, and throws if there is none.
// The caller's level goes into the row; level 5 also changes the heading from the EU server to the
// name of the company register service.
void TuidAbfrageServiceEUHlp::SaveResult(const TVIESAntwort& a, int32_t level)
{
    const std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm ? firmenStamm->CreateHF(lrOesterreich) : nullptr;
    if (!hf)
        throw EUIDAbfrageFehler(QStringLiteral("Österreichisches Hausfinanzamt \"A\" fehlt!"));
    THausfinUIDCheck c;
    NeuerCheck(c, a.valid ? uceGueltig : uceUngueltig, level, hf.get(), a.countryCode + a.vatNumber);
    // A match code gets an underscore in front, so "1" is stored as "_1"; a missing code stays
    // empty.
    const auto code = [](const QString& m) { return m.isEmpty() ? QString() : u'_' + m; };
    // The fields are told apart by their position alone. An empty one still takes up its line, so
    // the order here is part of the stored format.
    const QStringList zeilen = {
        level == 5 ? TFirmenbuchAbfrageHlp::DienstName() + QStringLiteral(" Ergebnis:") : QStringLiteral("EU-Server Ergebnis:"),
        a.countryCode, a.vatNumber, a.requestDate, a.traderName, a.traderCompanyType,
        a.traderAddress, a.traderStreet, a.traderPostcode, a.traderCity, code(a.traderNameMatch),
        code(a.traderCompanyTypeMatch), code(a.traderStreetMatch), code(a.traderPostcodeMatch), code(a.traderCityMatch),
        a.requestIdentifier,
    };
    c.SErgebnis_Lang(zeilen.join(CRLF).left(4096));
    UIDCheckSpeichern(c);
}

// Uses the caller's settings instead of reading the ini file, so that timeouts and the Abbruch
// flag can be set for this one query.
TVIESAntwort VIESCheckVat(const QString& countryCode, const QString& vatNumber, const TUIDDienstEinstellungen& einst)
{
    xmlNode* r = nullptr;
    const TDocPtr doc = ViesAnfrage("checkVat", {{"countryCode", countryCode}, {"vatNumber", vatNumber}}, r, einst);
    return Lesen(r);
}

TVIESAntwort VIESCheckVatApprox(const QString& countryCode, const QString& vatNumber, const TUIDDienstEinstellungen& einst)
{
    xmlNode* r = nullptr;
    const TDocPtr doc = ViesAnfrage("checkVatApprox", {{"countryCode", countryCode}, {"vatNumber", vatNumber}}, r, einst);
    return Lesen(r);
}

// ---------------------------------------------------------------- FinanzOnline

namespace {

// These differ from the server addresses in the settings, in the case of the session service even
// in their path. Changing a server address leaves them as they are.
const char* const FONSessionNs = "https://finanzonline.bmf.gv.at/fon/ws/session";
const char* const FONUIDNs = "https://finanzonline.bmf.gv.at/fon/ws/uidAbfrage";
const char* const FONUploadNs = "https://finanzonline.bmf.gv.at/fon/ws/fileupload";
const char* const FONDataboxNs = "https://finanzonline.bmf.gv.at/fon/ws/databox";

// Reads a return code that the answer must have. A missing or non-numeric element throws, since
// taking it for 0 would report success.
int32_t Zahl(xmlNode* r, const char* name)
{
    bool ok = false;
    const int32_t v = ElementText(Suche(r->children, name)).trimmed().toInt(&ok);
    if (!ok)
        throw EUIDAbfrageFehler(QStringLiteral("Die Antwort des FinanzOnline-Servers enthält keinen Returncode."));
    return v;
}

// An element that is missing gives an empty string just like an empty one; use Suche where the
// difference matters.
QString Text(xmlNode* r, const char* name) { return ElementText(Suche(r->children, name)).trimmed(); }

} // namespace

ListenDruck::TTextSchluessel FONSchluessel()
{
    return ListenDruck::TTextSchluessel::Lesen("FinanzOnline");
}

// Settings and key are read once, so all calls of a session use the same servers and the same key,
// even if the ini file changes meanwhile.
TFONSession::TFONSession() : FEinst(TUIDDienstEinstellungen::Lesen()), FSchluessel(FONSchluessel()) { }

std::unique_ptr<TFONSession> FONSessionOeffnen() { return std::make_unique<TFONSession>(); }

// Only gives up the object. The server is told by FONLogout, which TuidAbfrageServiceHlp::Start
// calls before this.
void FONSessionSchliessen(std::unique_ptr<TFONSession>& session) { session.reset(); }

// Takes the three values encrypted, as the tax office record holds them, and decrypts them just
// for the request. FONLoginKlar takes them in plain form.
TFONLoginAntwort TFONSession::FONLogin(const QString& teilnehmer, const QString& benutzer, const QString& pin)
{
    const ListenDruck::TTextSchluessel& k = FSchluessel;
    return FONLoginKlar(k.Entschluesseln(teilnehmer), k.Entschluesseln(benutzer), k.Entschluesseln(pin));
}

// A refused login does not throw: it comes back with rc other than 0 and the server's msg, so
// callers must test rc before they go on.
TFONLoginAntwort TFONSession::FONLoginKlar(const QString& teilnehmer, const QString& benutzer, const QString& pin)
{
    // Placed before the envelope is built, so an exception from this check ends the call before
    // any credentials are sent.
    ZugangsdatenAdressePruefen(FEinst.FONSessionServer, QStringLiteral("Die Anmeldung bei FinanzOnline"));
    xmlNode* r = nullptr;
    const TDocPtr doc = SoapAnfrage(FEinst.FONSessionServer,
                                    Umschlag("loginRequest",
                                             {{"tid", teilnehmer}, {"benid", benutzer}, {"pin", pin},
                                              {"herstellerid", QString::fromLatin1(FONHerstellerID)}},
                                             FONSessionNs),
                                    "loginResponse", "FinanzOnline-Servers", r, FEinst);
    TFONLoginAntwort a;
    a.rc = Zahl(r, "rc");
    a.msg = Text(r, "msg");
    a.id = Text(r, "id");
    // Kept because the later calls of this session send its id. It is stored whatever rc says, and
    // a new login replaces it.
    FLogin = a;
    return a;
}

int32_t TFONSession::FONLogout(const QString& teilnehmer, const QString& benutzer)
{
    const ListenDruck::TTextSchluessel& k = FSchluessel;
    return FONLogoutKlar(k.Entschluesseln(teilnehmer), k.Entschluesseln(benutzer));
}

// Before any login an empty session id is sent and the server decides. The server's return code is
// passed back, not turned into an exception.
int32_t TFONSession::FONLogoutKlar(const QString& teilnehmer, const QString& benutzer)
{
    ZugangsdatenAdressePruefen(FEinst.FONSessionServer, QStringLiteral("Die Abmeldung bei FinanzOnline"));
    xmlNode* r = nullptr;
    const TDocPtr doc = SoapAnfrage(FEinst.FONSessionServer,
                                    Umschlag("logoutRequest", {{"tid", teilnehmer}, {"benid", benutzer}, {"id", FLogin ? FLogin->id : QString()}},
                                             FONSessionNs),
                                    "logoutResponse", "FinanzOnline-Servers", r, FEinst);
    return Zahl(r, "rc");
}

// Expects teilnehmer and benutzer in plain form, unlike FONFileUpload, which decrypts them. An rc
// other than 0 becomes an exception with the server's message, so an empty list means that there
// were no entries.
std::vector<std::unique_ptr<DBObjectTypeExtEx>> TFONSession::FONDatabox(const QString& teilnehmer, const QString& benutzer, const QDate& von,
                                                                       const QDate& bis)
{
    ZugangsdatenAdressePruefen(FEinst.FONDataboxServer, QStringLiteral("Die Abfrage der Databox"));
    TFelder felder {{"tid", teilnehmer}, {"benid", benutzer}, {"id", FLogin ? FLogin->id : QString()}, {"erltyp", QString()}};
    // The period is sent only when von is valid, and bis is not looked at otherwise. Both days are
    // included: the range runs from the start of von to the last second of bis.
    if (von.isValid()) {
        felder.push_back({"ts_zust_von", von.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000")});
        felder.push_back({"ts_zust_bis", bis.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T23:59:59.000")});
    }
    xmlNode* r = nullptr;
    const TDocPtr doc = SoapAnfrage(FEinst.FONDataboxServer, Umschlag("getDatabox", felder, FONDataboxNs), "getDataboxResponse",
                                    "FinanzOnline-Servers", r, FEinst);
    if (const int32_t rc = Zahl(r, "rc"); rc != 0)
        throw EUIDAbfrageFehler(QStringLiteral("Fehler beim abfragen der Databox: ") + QString::number(rc) + CRLF + Text(r, "msg"));
    std::vector<std::unique_ptr<DBObjectTypeExtEx>> liste;
    // Goes through the direct children because there can be many result elements and Suche would
    // return just the first. The fields are then searched below c, so no entry picks up values of
    // another.
    for (xmlNode* c = r->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || xmlStrcmp(c->name, BAD_CAST "result") != 0)
            continue;
        auto e = std::make_unique<DBObjectTypeExtEx>();
        e->stnr = Text(c, "stnr");
        e->name_ = Text(c, "name");
        e->anbringen = Text(c, "anbringen");
        e->zrvon = Text(c, "zrvon");
        e->zrbis = Text(c, "zrbis");
        // Assigned only if the element is there; otherwise the field keeps its initial value.
        if (Suche(c->children, "datbesch"))
            e->datbesch = Text(c, "datbesch");
        e->erltyp = Text(c, "erltyp");
        e->fileart = Text(c, "fileart");
        e->Setts_zust(Text(c, "ts_zust"));
        e->sid = Text(c, "sid");
        e->appl = Text(c, "appl");
        e->applkey = Text(c, "applkey");
        e->filebez = Text(c, "filebez");
        e->status = Text(c, "status");
        liste.push_back(std::move(e));
    }
    return liste;
}

// Returns the decoded content of one entry, named by the applkey that FONDatabox delivered.
// teilnehmer and benutzer are expected in plain form here as well.
QByteArray TFONSession::FONDataboxEintrag(const QString& teilnehmer, const QString& benutzer, const QString& applkey)
{
    ZugangsdatenAdressePruefen(FEinst.FONDataboxServer, QStringLiteral("Die Abfrage der Databox"));
    xmlNode* r = nullptr;
    const TDocPtr doc = SoapAnfrage(FEinst.FONDataboxServer,
                                    Umschlag("getDataboxEntry",
                                             {{"tid", teilnehmer}, {"benid", benutzer}, {"id", FLogin ? FLogin->id : QString()}, {"applkey", applkey}},
                                             FONDataboxNs),
                                    "getDataboxEntryResponse", "FinanzOnline-Servers", r, FEinst);
    if (const int32_t rc = Zahl(r, "rc"); rc != 0)
        throw EUIDAbfrageFehler(QStringLiteral("Fehler beim abfragen der Databox: ") + QString::number(rc) + CRLF + Text(r, "msg"));
    QByteArray b64 = Text(r, "result").toLatin1();
    // The server may wrap the Base64 text into lines; the breaks are not part of the data and are
    // taken out before decoding.
    b64.replace('\n', QByteArray()).replace('\r', QByteArray());
    return QByteArray::fromBase64(b64);
}

// Decrypts teilnehmer and benutzer itself, so callers pass them as stored. Like the login it
// returns rc and msg without throwing for a refusal; a missing rc does throw.
TFONUploadAntwort TFONSession::FONFileUpload(const QString& teilnehmer, const QString& benutzer, const QString& art, bool uebermittlung,
                                             const QString& data)
{
    const ListenDruck::TTextSchluessel& k = FSchluessel;
    ZugangsdatenAdressePruefen(FEinst.FONUploadServer, QStringLiteral("Die Übermittlung an FinanzOnline"));
    xmlNode* r = nullptr;
    const TDocPtr doc = SoapAnfrage(FEinst.FONUploadServer,
                                    Umschlag("fileuploadRequest",
                                             {{"tid", k.Entschluesseln(teilnehmer)}, {"benid", k.Entschluesseln(benutzer)},
                                              {"id", FLogin ? FLogin->id : QString()}, {"art", art},
                                              {"uebermittlung", uebermittlung ? QStringLiteral("true") : QStringLiteral("false")},
                                              {"data", data}},
                                             FONUploadNs),
                                    "fileuploadResponse", "FinanzOnline-Servers", r, FEinst);
    TFONUploadAntwort a;
    a.rc = Zahl(r, "rc");
    a.msg = Text(r, "msg");
    return a;
}

// The wrapping tags go first, because some contain colons themselves and would no longer be
// recognised once line breaks are inserted. Each remaining colon then ends a line, so "a:b"
// becomes "a:" and "b" on two lines.
QString FONFaultDetail(const QString& detailXml)
{
    QString d = detailXml;
    for (const char* huelle : {R"(<detail encodingStyle="">)", "<detail>", "</detail>",
                               R"(<det:detail xmlns:det="urn:SessionWSIService">)", "</det:detail>"})
        d.remove(QLatin1String(huelle));
    return d.replace(u':', QStringLiteral(":") + CRLF);
}

// Checks the stored access data, logs in, queries, logs out and then logs the result. Missing
// data, SOAP faults and other errors return early with a text and no log row; a refused login is
// logged, as unknown.
void TuidAbfrageServiceHlp::Start()
{
    FResultStr.clear();
    FAbgelehnt = false;
    FHF = firmenStamm ? firmenStamm->CreateHF(lrOesterreich) : nullptr;
    if (!FHF) {
        FResultStr = QStringLiteral("Österreichisches Hausfinanzamt ") + InDblQuotes(QStringLiteral("A")) + QStringLiteral(" fehlt!");
        return;
    }
    const QString teilnehmer = FHF->LFON_Teilnehmerkenn().trimmed();
    const QString benutzer = FHF->LFON_Benutzerkennung().trimmed();
    const QString pin = FHF->LFON_PIN().trimmed();
    const QString amt = InDblQuotes(FHF->LNation_Code().trimmed()) + QStringLiteral(" fehlt!");
    if (teilnehmer.isEmpty()) {
        FResultStr = QStringLiteral("Teilnehmerkennung für FinanzOnline in österreichischem Hausfinanzamt ") + amt;
        return;
    }
    if (benutzer.isEmpty()) {
        FResultStr = QStringLiteral("Benutzerkennung für FinanzOnline in österreichischem Hausfinanzamt ") + amt;
        return;
    }
    if (pin.isEmpty()) {
        FResultStr = QStringLiteral("PIN für FinanzOnline in österreichischem Hausfinanzamt ") + amt;
        return;
    }
    try {
        std::unique_ptr<TFONSession> session = FONSessionOeffnen();
        const TFONLoginAntwort login = session->FONLogin(teilnehmer, benutzer, pin);
        if (login.rc != 0) {
            FResultStr = QStringLiteral("FinanzOnline Session konnte nicht initialisiert werde!!") + CRLF + QString::number(login.rc)
                         + QStringLiteral(": ") + login.msg;
            FErrorCode = login.rc;
            // The login's code lands in the same FErrorCode as the query's. Without this mark, a
            // login refused with code 1 would be logged as an invalid VAT id.
            FAbgelehnt = true;
        } else {
            const ListenDruck::TTextSchluessel& k = session->Schluessel();
            const TUIDDienstEinstellungen& einst = session->Einstellungen();
            xmlNode* r = nullptr;
            const TDocPtr doc = SoapAnfrage(einst.FONUIDServer,
                                            Umschlag("uidAbfrageRequest",
                                                     {{"tid", k.Entschluesseln(teilnehmer)}, {"benid", k.Entschluesseln(benutzer)},
                                                      {"id", login.id}, {"uid_tn", FHF->LUID_Nummer().trimmed()}, {"uid", Fuid},
                                                      {"stufe", FStufe2 ? QStringLiteral("2") : QStringLiteral("1")}},
                                                     FONUIDNs),
                                            "uidAbfrageResponse", "FinanzOnline-Servers", r, einst);
            FResultStr = QStringLiteral("UIDNummer ") + Fuid + QStringLiteral(": ") + CRLF;
            FErrorCode = Zahl(r, "rc");
            if (FErrorCode == 0)
                FResultStr += QStringLiteral("Die UID des Erwerbers ist gültig.");
            FResultStr += CRLF + Text(r, "msg");
            // Name and address belong to the query at level 2. A line the answer lacks shows up as
            // an empty line.
            if (FStufe2)
                for (const char* zeile : {"name", "adrz1", "adrz2", "adrz3", "adrz4", "adrz5", "adrz6"})
                    FResultStr += CRLF + Text(r, zeile);
            session->FONLogout(teilnehmer, benutzer);
        }
        FONSessionSchliessen(session);
    } catch (const ESoapFault& f) {
        FResultStr = QStringLiteral("Unerwarteter Fehler: ") + f.code + u' ' + FONFaultDetail(f.detailXml);
        return;
    } catch (const Exception& e) {
        FResultStr = QStringLiteral("Unerwarteter Fehler: ") + e.Message();
        return;
    }
    try {
        SaveResult();
    } catch (const Exception& e) {
        // The answer stays before the user even when its log row could not be written.
        FResultStr += CRLF + e.Message();
    }
}

// Can also run without a preceding tax office lookup and fetches the office itself. Without one it
// throws, and Start shows that message below the answer.
void TuidAbfrageServiceHlp::SaveResult()
{
    if (!FHF)
        FHF = firmenStamm ? firmenStamm->CreateHF(lrOesterreich) : nullptr;
    if (!FHF)
        throw EUIDAbfrageFehler(QStringLiteral("Österreichisches Hausfinanzamt \"A\" fehlt!"));
    // Only the query's own answers 0 and 1 say something of the id; a refused log-in, a session,
    // limit or service code leaves it unknown.
    const TUIDCheckErgebnis ergebnis = FAbgelehnt ? uceUnbekannt
                                       : FErrorCode == 0 ? uceGueltig
                                       : FErrorCode == 1 ? uceUngueltig
                                                         : uceUnbekannt;
    THausfinUIDCheck c;
    // The log level records the depth of the query: 20 with name and address, 10 without.
    NeuerCheck(c, ergebnis, FStufe2 ? 20 : 10, FHF.get(), Fuid);
    c.SErgebnis_Lang(FResultStr.left(4096));
    UIDCheckSpeichern(c);
}

// Keeps the text exactly as received and adds a parsed date for sorting. A time with a zone is
// converted to local time: 12:00Z becomes 13:00 at UTC+1. If the text is no ISO date, the parsed
// date is left untouched.
void DBObjectTypeExtEx::Setts_zust(const QString& v)
{
    Fts_zust = v;
    const QDateTime t = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
    if (t.isValid())
        Fts_zust_dat = t.toLocalTime();
}

// Takes over the entries of other whose filebez is not in this list yet; on a match the entry
// already here stays. As FItems grows during the loop, duplicates within other are dropped too.
// other is consumed and destroyed together with the entries left in it.
void DBObjectTypeExtExList::AddList(std::unique_ptr<DBObjectTypeExtExList> other)
{
    if (other) {
        for (std::unique_ptr<DBObjectTypeExtEx>& e : other->FItems) {
            const bool schonDa = std::any_of(FItems.begin(), FItems.end(),
                                             [&e](const std::unique_ptr<DBObjectTypeExtEx>& x) { return x->filebez == e->filebez; });
            if (!schonDa)
                FItems.push_back(std::move(e));
        }
    }
    // Oldest first. Entries with the same time keep their order, so those that were here before
    // stay ahead of the added ones. The sort also runs when other is null.
    std::stable_sort(FItems.begin(), FItems.end(), [](const std::unique_ptr<DBObjectTypeExtEx>& a, const std::unique_ptr<DBObjectTypeExtEx>& b) {
        return a->ts_zust_dat() < b->ts_zust_dat();
    });
}
