/*
 * Imports exchange rates from an XML feed and holds small helpers for temporary files, output
 * media, percentages and text encoding. For the import, a client is configured by SetupHTTP, the
 * document is fetched and parsed completely, and its days are then written through the
 * IFremdkursZiel interface, one transaction per day. TMandantFremdkursZiel is the implementation
 * that writes to the currency records. Download and storage errors travel as exceptions, while an
 * unusable document is reported and gives false.
 */
#include "datamodel/services/ProgUtils.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/services/VeltaraUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtCore/QXmlStreamReader>

#include <curl/curl.h>

#include <cmath>
#include <vector>

// The import appends its path to this text, and the scheme in front decides whether TLS settings
// apply.
QString FremdwaehrungskurseHost = QStringLiteral("https://www.ecb.europa.eu");
TTempFilesMgr* temporaryFiles = nullptr;

namespace {

// libcurl may deliver a body in several pieces, hence the append; returning fewer bytes than it
// delivered would make it abort the transfer.
size_t progUtilsCollect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// "Text/XML; charset=utf-8" becomes "text/xml", so callers can compare exactly. A missing header
// arrives as null and gives an empty type.
QByteArray progUtilsMediaType(const char* contentType)
{
    QByteArray type = contentType ? QByteArray(contentType) : QByteArray();
    const qsizetype semicolon = type.indexOf(';');
    if (semicolon >= 0)
        type.truncate(semicolon);
    return type.trimmed().toLower();
}

} // namespace

THTTPClient::THTTPClient()
{
    // The global initialisation runs once per process and its outcome is kept, so after a failure
    // later clients raise as well.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw EHTTPError(QStringLiteral("HTTP-Client konnte nicht initialisiert werden"));
    fCurl = curl_easy_init();
    if (!fCurl)
        throw EHTTPError(QStringLiteral("HTTP-Client konnte nicht initialisiert werden"));
}

THTTPClient::~THTTPClient()
{
    curl_easy_cleanup(static_cast<CURL*>(fCurl));
}

// These options stay on the handle for all its requests; perform sets only what changes from one
// request to the next. Call this before the first request.
void SetupHTTP(THTTPClient& http, bool useTLS, const QString& proxyUser, const QString& proxyPassword)
{
    CURL* c = static_cast<CURL*>(http.fCurl);
    http.fTLS = useTLS;
    http.fProxyUser = proxyUser;
    http.fProxyPassword = proxyPassword;
    if (useTLS) {
        // The first option checks the certificate chain and the second that the certificate
        // belongs to the host; the third sets TLS 1.2 as the lowest version.
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    }
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    // A redirect must not lead a TLS download onto plain HTTP.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, useTLS ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    // The read time-out: a second without any data ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 1L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!proxyUser.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        // libcurl copies string options, so the temporary byte arrays may end with the statement.
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.toUtf8().constData());
    }
    const QByteArray agent = QByteArray("Mozilla/3.0 (compatible; Indy Library; ") + ProgProductCode.left(2).toLatin1() + "+)";
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
}

// Performs one blocking request on the shared handle and returns the body, which stays empty for a
// HEAD. Transfer failures and statuses from 400 on raise EHTTPError, so a normal return means a
// usable answer.
QByteArray THTTPClient::perform(const QString& url, bool head, QByteArray* contentType)
{
    CURL* c = static_cast<CURL*>(fCurl);
    QByteArray body;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // The handle remembers the previous request: a Get after a Head must turn the body back on and
    // return the method to GET.
    curl_easy_setopt(c, CURLOPT_NOBODY, head ? 1L : 0L);
    if (!head)
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &progUtilsCollect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    // The handle outlives this call, so it must let go of the header list and the local error
    // buffer before they vanish, and before the throw below.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK)
        throw EHTTPError(QStringLiteral("%1: %2").arg(url, QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc))));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // To libcurl a 404 is a successful transfer, so the status has to be tested separately.
    if (status >= 400)
        throw EHTTPError(QStringLiteral("HTTP/1.1 %1: %2").arg(status).arg(url));
    if (contentType) {
        // The text belongs to the handle; progUtilsMediaType copies it before another request can
        // replace it.
        const char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        *contentType = progUtilsMediaType(type);
    }
    return body;
}

QByteArray THTTPClient::Head(const QString& url)
{
    QByteArray type;
    perform(url, true, &type);
    return type;
}

QByteArray THTTPClient::Get(const QString& url)
{
    return perform(url, false, nullptr);
}

// Asks for the type first, so a page that is not XML is never fetched. The empty text returned
// then makes the import report failure.
QString GetDownloadsXML(const QString& address, THTTPClient& http)
{
    const QByteArray type = http.Head(address);
    if (type != "text/xml" && type != "application/xml")
        return QString();
    const QByteArray body = http.Get(address);
    // A leading FF FE marks UTF-16 little endian, and these two bytes are dropped before decoding;
    // anything else is read as UTF-8.
    if (body.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(body.mid(2));
    }
    return QString::fromUtf8(body);
}

namespace {

struct ProgUtilsKurs {
    QString waehrung;
    double kurs = 0.0;
};
// The rates of one day. datum stays invalid when the time attribute is missing or unreadable, and
// hatAttribute tells the import whether to take it over at all.
struct ProgUtilsTag {
    bool hatAttribute = false;
    QDate datum;
    std::vector<ProgUtilsKurs> kurse;
};

// The feed's decimal text rounded half up at the sixth decimal, exactly on the digits; 0 for a
// text that is no number.
double progUtilsKurs(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = pattern.match(t);
    // At most 12 integer digits are accepted: multiplied by a million they stay below 10^18 and
    // fit into qint64.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()) || m.captured(2).size() > 12)
        return 0.0;
    QString frac = m.captured(3);
    // For 1.2345675 the seventh decimal is 5, so 1234567 millionths become 1234568 and the result
    // is 1.234568. For 0.9999995 the carry reaches the integer part and gives 1.
    const bool roundUp = frac.size() > 6 && frac.at(6) >= u'5';
    // Padding gives the digits their weight: the 5 of 7.5 must count as 500000 millionths.
    frac = frac.left(6).leftJustified(6, u'0');
    qint64 scaled = (m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong()) * 1000000 + frac.toLongLong();
    if (roundUp)
        ++scaled;
    const double value = double(scaled) / 1e6;
    return m.captured(1) == QStringLiteral("-") ? -value : value;
}

// Reads the whole document before anything is stored, so that a broken feed stores nothing.
bool progUtilsLeseFeed(const QString& xml, std::vector<ProgUtilsTag>& tage)
{
    QXmlStreamReader r(xml);
    int depth = 0;
    // Depth of the element path that consists of "Cube" elements below the root, or -1.
    bool inCube1 = false, inCube2 = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            const bool cube = r.name() == QStringLiteral("Cube");
            const QXmlStreamAttributes a = r.attributes();
            // The root has depth 1 and may have any name. A Cube at depth 2 is the container, one
            // at depth 3 a day and one at depth 4 a rate, so equally named elements are told apart
            // by depth alone.
            if (depth == 2 && cube) {
                inCube1 = true;
            } else if (depth == 3 && inCube1 && cube) {
                inCube2 = true;
                ProgUtilsTag tag;
                tag.hatAttribute = !a.isEmpty();
                if (a.hasAttribute(QStringLiteral("time")))
                    tag.datum = QDate::fromString(a.value(QStringLiteral("time")).toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
                tage.push_back(std::move(tag));
            } else if (depth == 4 && inCube2 && cube && !a.isEmpty() && a.hasAttribute(QStringLiteral("currency"))
                       && a.hasAttribute(QStringLiteral("rate"))) {
                // inCube2 is set only together with a new day, so back() exists and is the day
                // this rate lies in.
                tage.back().kurse.push_back({a.value(QStringLiteral("currency")).toString(),
                                             progUtilsKurs(a.value(QStringLiteral("rate")).toString())});
            }
        } else if (r.isEndElement()) {
            // depth still belongs to the element being closed; decrementing first would clear the
            // wrong flag.
            if (depth == 2)
                inCube1 = false;
            if (depth == 3)
                inCube2 = false;
            --depth;
        }
    }
    // A truncated document also counts as an error. The days read up to then remain in tage, so
    // the caller must ignore them on false.
    return !r.hasError();
}

} // namespace

// In silent mode the outcome goes to the log, otherwise to the warning and information callbacks;
// waitText is called in both modes if set. True means the feed was processed, even if no currency
// in it was known.
bool ImportFremdwaehrungskurse(bool datiert, IFremdkursZiel& ziel, const TFremdkursAnzeige& anzeige)
{
    TLogHeader& log = StdLog();
    if (anzeige.silent) {
        log.Clear();
        log.setZeitpunkt(TDateTime::Now());
        log.setBezeichnung(QStringLiteral("Fremdwährungskurse"));
    }
    const auto wait = [&](const QString& text) {
        if (anzeige.waitText)
            anzeige.waitText(text);
    };
    wait(QStringLiteral("Importiere: "));

    QString xml;
    {
        // The block closes the connection before parsing and storing begin.
        THTTPClient http;
        SetupHTTP(http, FremdwaehrungskurseHost.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive), QString(), QString());
        xml = GetDownloadsXML(FremdwaehrungskurseHost + QLatin1String(FremdwaehrungskursePfad), http);
    }
    std::vector<ProgUtilsTag> tage;
    if (xml.isEmpty() || !progUtilsLeseFeed(xml, tage)) {
        const QString text = QStringLiteral("Der Import der Fremdwährungskurse war nicht erfolgreich!");
        if (anzeige.silent)
            log.AddData(TDateTime::Now(), text);
        else if (anzeige.warning)
            anzeige.warning(text);
        return false;
    }

    // Declared outside the loop: a day without attributes takes the date of the day before it, or
    // today if it comes first.
    QDate datum = QDate::currentDate();
    for (const ProgUtilsTag& tag : tage) {
        if (tag.hatAttribute) {
            datum = tag.datum;
            if (anzeige.silent)
                log.AddData(TDateTime::Now(), QStringLiteral("Folgende Fremdwährungskurse vom %1 wurden importiert:")
                                                  .arg(datum.toString(QStringLiteral("dd.MM.yyyy"))));
        }
        // Rates under an unreadable date would be filed under a date nobody looks for.
        if (datiert && !datum.isValid())
            continue;
        // Days are committed one by one, so an error undoes the current day and keeps the earlier
        // ones. The start stands outside the try because there is nothing to abort if it fails.
        ziel.StartTransaction();
        try {
            for (const ProgUtilsKurs& k : tag.kurse) {
                // Drops the 0 that progUtilsKurs returns for unreadable text, as well as negative
                // rates.
                if (!(k.kurs > 0.0))
                    continue;
                const QString zeile = QString::asprintf("%s: %15.6f", k.waehrung.toUtf8().constData(), k.kurs);
                wait(zeile);
                TWEHFaktor faktor{};
                // A currency the target does not know is passed over without ending the day.
                if (!ziel.FindWaehrung(k.waehrung, faktor))
                    continue;
                // With wfHundert a feed rate of 150 is stored as 1.5.
                const double kurs = faktor == wfHundert ? k.kurs / 100.0 : k.kurs;
                // Undated rates overwrite one another, so with several days in the feed the last
                // one read remains.
                if (datiert)
                    ziel.SetDatierterKurs(k.waehrung, TDateTime::FromDate(datum), faktor, kurs);
                else
                    ziel.SetKurs(k.waehrung, kurs);
                if (anzeige.silent)
                    log.AddData(TDateTime::Now(), zeile);
            }
            ziel.Commit();
        } catch (...) {
            ziel.Abort();
            throw;
        }
    }
    if (!anzeige.silent && anzeige.information)
        anzeige.information(QStringLiteral("Die Fremdwährungskurse wurden erfolgreich importiert."));
    return true;
}

namespace {

// Reads the record by the key its buffer holds; false for "not found".
bool progUtilsLies(TRecord& rec)
{
    TMkPB* pb = rec.GetPB();
    pb->SetStatusFilter({4});
    pb->Get(5);
    return pb->status() == 0;
}

bool progUtilsWaehrung(const QString& code, TBaseWaehrung& w)
{
    // The first use of the record sets its defaults; the key must come after.
    w.GetPB();
    w.SetKeyWaehrung(code);
    return progUtilsLies(w);
}

} // namespace

void TMandantFremdkursZiel::StartTransaction()
{
    BeginTransaction();
}

void TMandantFremdkursZiel::Commit()
{
    EndTransaction();
}

void TMandantFremdkursZiel::Abort()
{
    AbortTransaction();
}

bool TMandantFremdkursZiel::FindWaehrung(const QString& code, TWEHFaktor& faktor)
{
    TBaseWaehrung w;
    if (!progUtilsWaehrung(code, w))
        return false;
    faktor = w.LFaktor_Nr();
    return true;
}

// Needs the currency record first, since dated rates are keyed by its ID and the date. An unknown
// code raises, which makes the import abort the day.
void TMandantFremdkursZiel::SetDatierterKurs(const QString& code, TDateTime abDatum, TWEHFaktor faktor, double kurs)
{
    TBaseWaehrung w;
    if (!progUtilsWaehrung(code, w))
        throw Exception(QStringLiteral("Währung %1 nicht gefunden").arg(code));
    TBaseWaehrungKurs k;
    k.GetPB();
    k.SetKeyWaehrung_Datum(w.fID, abDatum);
    const bool vorhanden = progUtilsLies(k);
    k.SFaktor_Nr(faktor);
    k.fAnkaufskurs = kurs;
    k.fVerkaufskurs = kurs;
    // Importing the same day twice updates the existing record instead of adding a second one.
    if (vorhanden) {
        k.GetPB()->Update();
    } else {
        k.fWaehrung_ID = w.fID;
        k.SAb_Datum(abDatum);
        k.GetPB()->Insert();
    }
}

// Changes the rates on the currency record itself and leaves its factor and the dated rates alone.
void TMandantFremdkursZiel::SetKurs(const QString& code, double kurs)
{
    TBaseWaehrung w;
    if (!progUtilsWaehrung(code, w))
        throw Exception(QStringLiteral("Währung %1 nicht gefunden").arg(code));
    w.fAnkaufskurs = kurs;
    w.fVerkaufskurs = kurs;
    w.GetPB()->Update();
}

TTempFilesMgr::~TTempFilesMgr()
{
    DeleteAll();
}

// Only notes the path; the file is touched in DeleteAll, at the latest when the manager is
// destroyed.
void TTempFilesMgr::Add(const QString& path)
{
    if (!fTempFiles)
        fTempFiles = std::make_unique<QStringList>();
    fTempFiles->append(path);
}

void TTempFilesMgr::DeleteAll()
{
    if (!fTempFiles)
        return;
    // A path leaves the list whether or not its file could be removed, so the loop always ends.
    while (!fTempFiles->isEmpty())
        QFile::remove(fTempFiles->takeFirst());
}

// The comparison is exact: "TXT" selects a text file, while "txt" returns false and leaves both
// outputs unchanged.
bool BezZuDruckmedium(const QString& bez, TDruckmedium& dm, TDruckdateiformat& df)
{
    static const TBezZuDruckmediumZuo table[] = {
        {"", dmDrucker, dfPDF},  {"DRU", dmDrucker, dfPDF}, {"FAX", dmFax, dfPDF},
        {"PDF", dmDatei, dfPDF}, {"TXT", dmDatei, dfText},  {"SMTP", dmEMail, dfPDF},
    };
    for (const TBezZuDruckmediumZuo& z : table)
        if (bez == QLatin1String(z.Bez)) {
            dm = z.DM;
            df = z.DF;
            return true;
        }
    return false;
}

// Gives the share by which x lies below y: 80 of 100 yields 20, and 120 of 100 yields -20. A zero
// y gives 0 instead of a division by zero.
Currency DBProzentBerechnen(Currency x, Currency y)
{
    if (y == Currency(0))
        return Currency(0);
    // One rounding only: (y - x) * 100 / y equals (1 - x / y) * 100 before it.
    return ((y - x) * int64_t(100)) / y;
}

// Code page 852 is the Central European DOS character set, in which ä is the single byte 0x84.
QByteArray ConvertCharToOem(const QString& text)
{
    return TTextEncoding::CodePage852()->GetBytes(text);
}
