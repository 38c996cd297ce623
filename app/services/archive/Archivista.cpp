/*
 * Talks to the archive server over HTTP and turns its XML answers into documents, lists and
 * addresses. A public method builds an address with Adresse, Send passes it to Request and gives
 * errors their final type, and small helpers pick the nodes out of the "antwort" root. Documents
 * found by barcode go into a cache of five, kept in two parallel containers that must change
 * together. The live configuration steers the requests, while the one from the file is written
 * back at the end. The search thread calls the same manager and hands its result to the main
 * thread.
 */
#include "app/services/archive/Archivista.h"
#include "base/utils/ZugangsdatenAdresse.h"

#include "app/services/HBBase.h"
#include "app/services/TextWriter.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitDebugUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtXml/QDomDocument>

#include <curl/curl.h>

namespace {

const QString archivistaPrefix = QStringLiteral("Veltara Belegarchiv: ");
// The path below "antwort" at which the server lists documents, used for single answers and lists
// alike.
const QString archivistaBelegPfad = QStringLiteral("meldung/belege/beleg");

QString archivistaTF(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Every parameter value goes out as a URL query value, so that no value can add parameters of
// its own; the server decodes each to the text it was given.
QString archivistaWert(const QString& value)
{
    // For example "A&B c" becomes "A%26B%20c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString archivistaOhneBlanks(const QString& text)
{
    return QString(text).remove(QLatin1Char(' '));
}

QDomDocument archivistaXml(const QByteArray& body)
{
    QDomDocument doc;
    // An answer that is not XML becomes an empty document and no exception. The callers then find
    // no nodes in it and treat it like "nothing found".
    if (!doc.setContent(body))
        return QDomDocument();
    return doc;
}

QDomElement archivistaAntwort(const QDomDocument& doc)
{
    const QDomElement root = doc.documentElement();
    // Another root gives a null element. Looking up children of a null element is allowed in Qt
    // and yields null again, so callers chain lookups without checking.
    return root.tagName() == QLatin1String("antwort") ? root : QDomElement();
}

QString archivistaText(const QDomDocument& doc, const QString& name)
{
    const QDomElement e = archivistaAntwort(doc).firstChildElement(name);
    // A missing element and an empty one look the same to the caller, which suits the tests for
    // "fehler" and "hinweis".
    return e.isNull() ? QString() : e.text();
}

// A text answer in an 8-bit character set named only by the answer's header becomes UTF-8, the
// encoding the XML reader assumes without a declaration of its own.
QByteArray archivistaUtf8(const QByteArray& body, const char* contentType)
{
    const QByteArray type = QByteArray(contentType ? contentType : "").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at < 0)
        return body;
    // From text/xml; charset="ISO-8859-1"; x=1 this leaves iso-8859-1: lower case, cut at the next
    // semicolon, without quotes.
    const QByteArray charset = type.mid(at + 8).split(';').value(0).trimmed().replace('"', "");
    if (charset != "iso-8859-1" && charset != "windows-1252" && charset != "latin1")
        return body;
    // A declaration inside the XML wins. The reader decodes by it, and text already converted to
    // UTF-8 would no longer match what the declaration says.
    if (body.startsWith("<?xml") && body.left(body.indexOf("?>")).contains("encoding"))
        return body;
    return AnsiToStr(body).toUtf8();
}

size_t archivistaCollect(char* data, size_t size, size_t count, void* target)
{
    // libcurl delivers the body in pieces, so each one is appended. Returning anything but the
    // number of bytes received would make it abort the transfer.
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Carries what the progress callback needs. It lives on Request's stack, so its pointers hold for
// the duration of that one transfer.
struct ArchivistaProgress {
    TArchivistaMgr* mgr;
    int64_t* workCount;
    const QString* info;
};

int archivistaXferInfo(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* progress = static_cast<ArchivistaProgress*>(p);
    *progress->workCount = int64_t(dltotal);
    // An unknown total length arrives as 0 and shows a fixed 10 percent, which also avoids a
    // division by zero. With a known length, 50 of 200 bytes show 25.
    const int percent = dltotal <= 0 || dlnow <= 0 ? 10 : int(int64_t(dlnow) * 100 / int64_t(dltotal));
    WaitInfoLazy(int32_t(percent), *progress->info);
    // Any other value would tell libcurl to abort the transfer.
    return 0;
}

struct ArchivistaCurl {
    ArchivistaCurl()
    {
        // The static runs the global start once per process, also when two threads make their
        // first request together. If it fails, later requests fail with the same exception.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        handle = initialised ? curl_easy_init() : nullptr;
        if (!handle)
            throw Exception(QStringLiteral("HTTP-Client konnte nicht initialisiert werden"));
    }
    ~ArchivistaCurl()
    {
        // The form belongs to this struct: curl_easy_cleanup does not free it. It stays null for
        // GET requests.
        if (mime)
            curl_mime_free(mime);
        curl_easy_cleanup(handle);
    }
    CURL* handle = nullptr;
    curl_mime* mime = nullptr;
};

// Opens a wait window for the request and closes it again, also on failure.
struct ArchivistaWait {
    ArchivistaWait()
    {
        WaitStart();
        WaitInit(int32_t(0), int32_t(100), QStringLiteral("Belegarchiv..."));
    }
    ~ArchivistaWait() { WaitStop(); }
};

} // namespace

// ---------------------------------------------------------------- construction

TArchivistaMgr::TArchivistaMgr()
{
    // Exists just to refuse, because a manager without a product id could not build an address.
    throw Exception(QStringLiteral("TArchivistaMgr.Create: Überladenen Constructor verwenden!"));
}

TArchivistaMgr::TArchivistaMgr(const QString& productID) : TArchivistaMgr(productID, false, QStringLiteral("Belegarchiv.ini")) { }

TArchivistaMgr::TArchivistaMgr(const QString& productID, bool deactivateOnException, const QString& fileName)
    : FBelegarchivConfiguration(std::make_unique<TBelegarchivConfiguration>(fileName)),
      FBelegarchivINIConfiguration(std::make_unique<TBelegarchivConfiguration>(fileName)),
      FDeActivateOnException(deactivateOnException), FProductID(productID)
{
    // Two copies are read from the same file. The first may be changed at run time by callers or
    // by a deactivation; the second keeps the file's state and is the one written back.
    FBelegarchivConfiguration->ReadConfig();
    FBelegarchivINIConfiguration->ReadConfig();
}

TArchivistaMgr::~TArchivistaMgr()
{
    {
        std::lock_guard lock(FLogLock);
        FLogFile.reset();
    }
    // A destructor must not let an exception out, as that would end the program, so a failing
    // write is reported to the debug output.
    try {
        FBelegarchivINIConfiguration->WriteConfig();
    } catch (const Exception& e) {
        DebugOutput().WriteLn(QStringLiteral("TArchivistaMgr: ") + e.Message());
    }
}

// ---------------------------------------------------------------- transport

QString TArchivistaMgr::LogFileName() const
{
    std::lock_guard lock(FLogLock);
    // Empty until the first line has been written with logging switched on, as the file is opened
    // that late.
    return FLogFile ? FLogFile->DateiName() : QString();
}

void TArchivistaMgr::WriteLog(const QString& status, const QString& label, const QString& text)
{
    // The arg call with several strings replaces the placeholders in one pass, so a "%1" inside a
    // server message stays as it is. The label is cut to 20 characters or filled from the left:
    // "Beleg.Save" gets ten blanks in front.
    const QString line = QStringLiteral("%1;%2;%3;\"%4\"")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss,zzz")), status,
                                  label.left(20).rightJustified(20), text);
    // The search thread sends requests too, so opening the file and writing a line happen under
    // the lock.
    std::lock_guard lock(FLogLock);
    DebugOutput().WriteLn(line);
    // The debug output gets the line either way; the switch decides about the file alone.
    if (!FBelegarchivConfiguration->Log())
        return;
    try {
        if (!FLogFile) {
            // Just the name is wanted: a file of that name is removed, "@@@" in it becomes "BALOG"
            // and the ending becomes ".txt".
            QString name = BuildTempFilePath(QStringLiteral("@@@"));
            QFile::remove(name);
            QFileInfo info(name);
            name = info.dir().filePath(info.completeBaseName().replace(QStringLiteral("@@@"), QStringLiteral("BALOG")) + QStringLiteral(".txt"));
            // Server messages may hold any character: the log keeps them all.
            FLogFile = std::make_unique<TTextWriter>(name, true, TTextEncoding::UTF8());
        }
        FLogFile->WriteLine(line);
        // Flushed line by line, so that the log is complete up to the last request if the program
        // ends abruptly.
        FLogFile->Flush();
    } catch (const Exception& e) {
        // A log that cannot be written must not fail the request it records.
        FLogFile.reset();
        // With FLogFile empty, the next line tries to open a file again.
        DebugOutput().WriteLn(QStringLiteral("Belegarchiv-Protokoll: ") + e.Message());
    }
}

// Performs one transfer and checks the answer. An empty label keeps the request out of the log.
// The exception types matter to Send: EArchivistaConnectTimeout for a timeout, ELoggedException
// for a status outside 2xx with the archive's prefix already in the text, and plain Exception for
// other failures detected here. With checkText the body is treated as text and must also pass the
// checks at the end; pictures go without it.
QByteArray TArchivistaMgr::Request(const QString& url, const QString& label, bool progress, bool checkText,
                                   const QByteArray* postBody, const QByteArray& contentType)
{
    Q_UNUSED(contentType);
    // The address may carry basic credentials: they never reach the log or a message.
    const QString shown = BelegarchivOhneZugangsdaten(url);
    if (!label.isEmpty())
        WriteLog(QStringLiteral("GET"), label, shown);
    // Writes the log line and leaves throwing to the place of the error, because the exception
    // types differ.
    const auto fail = [&](const QString& message) {
        if (!label.isEmpty())
            WriteLog(QStringLiteral("EXC"), label, message);
    };
    ArchivistaCurl curl;
    CURL* c = curl.handle;
    const QByteArray address = url.toUtf8();
    QByteArray body;
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // Keeps libcurl to web addresses, so a configured address of another kind, such as a local
    // file, is refused.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Basic credentials in the address travel encrypted only.
    if (!QUrl(url).userInfo().isEmpty()) {
        // The check runs before the transfer starts. Its exception is caught just to be logged and
        // then goes on unchanged.
        try {
            ZugangsdatenAdressePruefen(shown, QStringLiteral("Das Belegarchiv"));
        } catch (const Exception& e) {
            fail(e.Message());
            throw;
        }
        ZugangsdatenProtokolle(c, shown);
    }
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl compare the host name with the certificate, in addition to
    // checking the certificate chain above.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    // Without this, libcurl may use signals for its timeouts, which does not go together with
    // requests from several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // For libcurl 0 means its own long default, so a configured 0 or a negative number becomes one
    // millisecond.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, FBelegarchivConfiguration->ConnectionTimeout())));
    // This limits silence and not duration: the transfer ends when less than one byte per second
    // arrives for that long, while a large picture that keeps coming may take longer. With 0 there
    // is no such limit.
    if (ReadTimeoutSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(ReadTimeoutSeconds));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &archivistaCollect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    // Declared outside the branch, because libcurl keeps its address until the transfer has ended.
    ArchivistaProgress info { this, &FWorkCount, &FProgressInfo };
    if (progress) {
        FWorkCount = 0;
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &archivistaXferInfo);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &info);
        // libcurl calls no progress function unless this is switched off.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    const QByteArray prodid = FProductID.toUtf8();
    const QByteArray archiv = FBelegarchivConfiguration->Archiv().toUtf8();
    if (postBody) {
        // The picture goes out as a form. Product id and archive travel as parts of it, because
        // BildBarcode passes the configured address without the parameters Adresse would add.
        curl.mime = curl_mime_init(c);
        curl_mimepart* part = curl_mime_addpart(curl.mime);
        curl_mime_name(part, "test");
        // The length is given explicitly, since a picture may contain zero bytes. The two text
        // parts below are measured up to their terminating zero.
        curl_mime_data(part, postBody->constData(), size_t(postBody->size()));
        curl_mime_type(part, "image/x-tiff");
        curl_mime_filename(part, "barcode.tif");
        part = curl_mime_addpart(curl.mime);
        curl_mime_name(part, "prodid");
        curl_mime_data(part, prodid.constData(), CURL_ZERO_TERMINATED);
        part = curl_mime_addpart(curl.mime);
        curl_mime_name(part, "archiv");
        curl_mime_data(part, archiv.constData(), CURL_ZERO_TERMINATED);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, curl.mime);
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    // The buffer must outlive the transfer. It starts empty, which shows below whether libcurl
    // wrote a text of its own.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // The detailed text is preferred; the general one for the code is used when the buffer
        // stayed empty.
        const QString message = BelegarchivOhneZugangsdaten(QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)));
        fail(message);
        if (rc == CURLE_OPERATION_TIMEDOUT)
            throw EArchivistaConnectTimeout(message);
        throw Exception(message);
    }
    if (progress)
        WaitInfoLazy(int32_t(100), FProgressInfo + QStringLiteral(". Done."));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (checkText) {
        // The pointer belongs to the curl handle and is null when the answer names no type, which
        // archivistaUtf8 takes as "leave the body alone".
        const char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        body = archivistaUtf8(body, type);
    }
    const QString text = QString::fromUtf8(body);
    if (status < 200 || status >= 300) {
        // The server's own text explains the error better than the number, so the number is used
        // for an empty body: a 404 without text becomes "HTTP/1.1 404" after the prefix.
        const QString message = archivistaPrefix + QStringLiteral("\n\r")
            + (text.isEmpty() ? QStringLiteral("HTTP/1.1 %1").arg(status) : text);
        fail(message);
        throw ELoggedException(message);
    }
    if (checkText) {
        // Text answers must come with exactly 200: a 204 passes the test above and is refused
        // here, while for a picture any 2xx status is enough.
        if (status != 200) {
            const QString message = QStringLiteral("NON Sucessfull HTTP Response (%1): %2").arg(status).arg(text);
            fail(message);
            throw Exception(message);
        }
        // The server can report an error inside a 200 answer. It is recognised by this tag, and
        // the whole text becomes the message.
        if (text.contains(QLatin1String("<webresult>"), Qt::CaseInsensitive)) {
            fail(text);
            throw Exception(text);
        }
    }
    // The closing log line holds the status and the address, not the body.
    if (!label.isEmpty())
        WriteLog(QString::number(status), label, shown);
    return body;
}

QByteArray TArchivistaMgr::Send(const QString& url, const QString& label, bool progress, bool checkText,
                                const QByteArray* postBody, const QByteArray& contentType)
{
    // Puts the archive's prefix in front of errors and settles their type. A timeout keeps its
    // type so that callers can tell it apart, an ELoggedException already has its text and passes
    // unchanged, and the rest become ELoggedException. The first matching handler wins, so the
    // special types stand before Exception.
    try {
        return Request(url, label, progress, checkText, postBody, contentType);
    } catch (const EArchivistaConnectTimeout& e) {
        throw EArchivistaConnectTimeout(archivistaPrefix + e.Message());
    } catch (const ELoggedException&) {
        throw;
    } catch (const Exception& e) {
        throw ELoggedException(archivistaPrefix + e.Message());
    }
}

void TArchivistaMgr::SendeBelegUpdate(const QString& url)
{
    // The answer's content is not looked at: an update counts as done when Send does not throw.
    archivistaXml(Send(url, QStringLiteral("Beleg.Save"), false, true));
}

QString TArchivistaMgr::Adresse(int index)
{
    // No separator is put before "prodid=", so the configured address has to end with a question
    // mark or an ampersand. Callers go on with "&name=value".
    return FBelegarchivConfiguration->GetByIndex(index) + QStringLiteral("prodid=") + archivistaWert(FProductID) + QStringLiteral("&archiv=")
        + archivistaWert(FBelegarchivConfiguration->Archiv());
}

QString TArchivistaMgr::Protokoll() const
{
    return QStringLiteral("&protokoll=") + (ZFlowProtokoll ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TArchivistaMgr::Benutzer() const
{
    // A callback set from outside comes first, then the user who is logged in. Without either the
    // name is empty, and the request goes out with an empty user.
    if (Benutzername)
        return Benutzername();
    if (DFibuKl::TFibuInfo* info = FibuInfo)
        if (TSBenutzer* user = info->SBenutzer())
            return user->LAnmeldename();
    return QString();
}

// ---------------------------------------------------------------- documents

int TArchivistaMgr::CacheIndex(const QString& barcode) const
{
    // Upper and lower case count as equal, so "ab1" finds the entry "AB1". A linear search is
    // enough for five entries.
    for (int i = 0; i < FCachedBelegeStringIndex.size(); ++i)
        if (FCachedBelegeStringIndex.at(i).compare(barcode, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TArchivistaMgr::InfoURL(const QString& key, const QString& value)
{
    return Adresse(AV_URL_BELEGINFO) + key + archivistaWert(value) + QStringLiteral("&extended=0") + Protokoll();
}

void TArchivistaMgr::Cache(const QString& barcode, const TArchivistaBelegPtr& beleg)
{
    // A known barcode keeps its place and gets the new document. Its age therefore counts from its
    // first entry and not from its last use.
    if (const int i = CacheIndex(barcode); i >= 0) {
        if (i >= int(FCachedBelege.size()))
            throw ELoggedException(QStringLiteral("TArchivistaMgr.BelegByExterneUID: Cache asyncronität."));
        FCachedBelege[size_t(i)] = beleg;
        return;
    }
    // Makes room before appending: with five entries the oldest goes, four stay, and the new one
    // is the fifth. Both containers lose their first element, so equal positions still belong
    // together.
    while (FCachedBelegeStringIndex.size() > 4) {
        FCachedBelegeStringIndex.removeFirst();
        if (!FCachedBelege.empty())
            FCachedBelege.erase(FCachedBelege.begin());
    }
    FCachedBelegeStringIndex.append(barcode);
    FCachedBelege.push_back(beleg);
    if (FCachedBelegeStringIndex.size() != qsizetype(FCachedBelege.size()))
        throw ELoggedException(QStringLiteral("TArchivistaMgr.BelegByExterneUID: Cache asyncronität."));
}

TArchivistaBelegPtr TArchivistaMgr::LadeEinzeln(const QString& url, const QString& label)
{
    const QDomDocument doc = archivistaXml(Send(url, label, true, true));
    const QList<QDomElement> nodes = ArchivistaElements(archivistaAntwort(doc), archivistaBelegPfad);
    // No node means the archive does not know the document; callers get null and no exception.
    if (nodes.isEmpty())
        return nullptr;
    auto beleg = std::make_shared<TArchivistaBeleg>(nodes.first(), this);
    // May send a second request, which finds the pages of linked documents.
    Verknuepfte(*beleg);
    return beleg;
}

TArchivistaBelege TArchivistaMgr::LadeListe(const QString& url, const QString& label)
{
    const QDomDocument doc = archivistaXml(Send(url, label, true, true));
    TArchivistaBelege result;
    // Linked pages are not appended here, so a list costs one request however long it is.
    for (const QDomElement& node : ArchivistaElements(archivistaAntwort(doc), archivistaBelegPfad))
        result.push_back(std::make_shared<TArchivistaBeleg>(node, this));
    return result;
}

void TArchivistaMgr::Verknuepfte(TArchivistaBeleg& beleg)
{
    // An empty setting switches linked documents off and saves the extra search.
    if (VerknuepfteMitDrucken.isEmpty())
        return;
    FProgressInfo = QStringLiteral("Belegsuche [Verknüpfte Belege]");
    const QString barcode = archivistaWert(beleg.Barcode());
    // Lower and upper bound are the same barcode, which narrows the search to this one document.
    const QString url = Adresse(AV_URL_BELEGSUCHE) + QStringLiteral("&barcode_von=") + barcode
        + QStringLiteral("&barcode_bis=") + barcode;
    const QDomDocument doc = archivistaXml(Send(url, QStringLiteral("Mgr.BelegSuche"), true, true));
    for (const QDomElement& relation :
         ArchivistaElements(archivistaAntwort(doc), QStringLiteral("meldung/belege/beleg/belegrelationen/belegrelation"))) {
        if (relation.attribute(QStringLiteral("MDRelation_Typ")) != QLatin1String("child"))
            continue;
        const QDomElement link = relation.firstChildElement(QStringLiteral("beleg"));
        if (link.isNull())
            continue;
        const QString linkBarcode = link.attribute(QStringLiteral("Barcode"));
        // The setting lists two-letter beginnings separated by commas, or "*" for all. The
        // appended comma lets the last entry match like the others: with "AB,CD" the barcode
        // "CD0815" looks for "CD," in "AB,CD," and counts.
        const bool counts = VerknuepfteMitDrucken == QLatin1String("*")
            || (!linkBarcode.isEmpty() && (VerknuepfteMitDrucken + QLatin1Char(',')).contains(linkBarcode.left(2) + QLatin1Char(',')));
        if (!counts)
            continue;
        bool ok = false;
        int seiten = link.attribute(QStringLiteral("Seiten")).toInt(&ok);
        // A missing or unreadable page count is taken as zero, so that link adds no pages.
        if (!ok)
            seiten = 0;
        const QString akte = link.attribute(QStringLiteral("Akte"));
        // Linked pages continue the numbering. A document with 3 pages and a link with 2 gets
        // pages 4 and 5, both created with 3 as their last argument, and a new count of 5; the
        // next link starts after that.
        const int vorher = beleg.SeitenAnzahl();
        for (int k = 1; k <= seiten; ++k)
            beleg.Seiten().Add(std::make_unique<TArchivistaBelegSeite>(akte, this, vorher + k, vorher));
        beleg.SetSeitenAnzahl(vorher + seiten);
    }
}

TArchivistaBelegPtr TArchivistaMgr::BelegByExterneUID(const QString& externeUID)
{
    FProgressInfo = QStringLiteral("Suche Beleg [") + externeUID + QLatin1Char(']');
    TArchivistaBelegPtr beleg = LadeEinzeln(InfoURL(QStringLiteral("&barcode="), externeUID), QStringLiteral("Mgr.BelegByURL"));
    // A document that was not found is not remembered, so the next call asks the server again. The
    // key is the id that was asked for, not the barcode in the answer.
    if (beleg)
        Cache(externeUID, beleg);
    return beleg;
}

TArchivistaBelegPtr TArchivistaMgr::BelegByExterneUIDCached(const QString& externeUID, bool onlyFromCache)
{
    const int i = CacheIndex(externeUID);
    // An index without a document means that the two containers have drifted apart. The -1 for
    // "not cached" passes this test and is handled below.
    if (i >= int(FCachedBelege.size()))
        throw ELoggedException(QStringLiteral("TArchivistaMgr.BelegByExterneUIDCached: Cache asyncronität."));
    if (i >= 0)
        return FCachedBelege[size_t(i)];
    // With onlyFromCache no request is sent, and null means "not in the cache" rather than "not in
    // the archive".
    return onlyFromCache ? nullptr : BelegByExterneUID(externeUID);
}

TArchivistaBelege TArchivistaMgr::BelegeByExterneUID(const QString& externeUIDs)
{
    FProgressInfo = QStringLiteral("Suche Beleg [") + externeUIDs + QLatin1Char(']');
    TArchivistaBelege result = LadeListe(InfoURL(QStringLiteral("&barcode="), externeUIDs), QStringLiteral(" Mgr.BelegeByURL"));
    // One string asked for several documents, so each is stored under its own barcode.
    for (const TArchivistaBelegPtr& beleg : result)
        Cache(beleg->Barcode(), beleg);
    return result;
}

TArchivistaBelegPtr TArchivistaMgr::BelegByAkte(const QString& akte)
{
    // Not cached, because the cache is searched by barcode and not by file number.
    return LadeEinzeln(InfoURL(QStringLiteral("&akte="), akte), QStringLiteral("Mgr.BelegByURL"));
}

QString TArchivistaMgr::SucheURL(TZuordenbarStatus zuordenbarStatus, const QString& docTyp, bool nurFibuBelegarten, bool quick)
{
    // Indexed by the value of TZuordenbarStatus, so the order of the texts must follow that enum
    // from zbsAlle to zbsBezahltJa.
    static const char* const filter[] = { "", "&zuordenbar=True", "&zuordenbar=False", "&ohnebarcode=True", "&mehrfach=True",
                                          "&zahlungsfreigabe=True", "&nur_nicht_fibu_belegarten=True", "&bezahlt=True" };
    const QString typen = archivistaOhneBlanks(docTyp);
    // Besides building the address this sets the text of the wait window, so it belongs directly
    // before the request it describes.
    FProgressInfo = QStringLiteral("Belegsuche [") + typen + QLatin1Char(']');
    QString url = Adresse(AV_URL_BELEGSUCHE) + QStringLiteral("&documententyp=")
        + archivistaWert(typen);
    // The range test keeps a status outside the table from reading past its end; such a search
    // runs without a filter. The quick search also leaves the filter out for zbsStammdatenBelege.
    if (!(quick && zuordenbarStatus == zbsStammdatenBelege) && zuordenbarStatus >= zbsAlle && zuordenbarStatus <= zbsBezahltJa)
        url += QString::fromLatin1(filter[zuordenbarStatus]);
    return url + QStringLiteral("&nur_fibu_belegarten=") + archivistaTF(nurFibuBelegarten);
}

TArchivistaBelege TArchivistaMgr::BelegSuche(TZuordenbarStatus zuordenbarStatus, const QString& docTyp, bool nurFibuBelegarten, bool cache)
{
    TArchivistaBelege result = LadeListe(SucheURL(zuordenbarStatus, docTyp, nurFibuBelegarten, false), QStringLiteral("Mgr.BelegSuche"));
    if (cache)
        for (const TArchivistaBelegPtr& beleg : result)
            Cache(beleg->Barcode(), beleg);
    return result;
}

QString TArchivistaMgr::BelegSucheQuick(TZuordenbarStatus zuordenbarStatus, const QString& docTyp, bool nurFibuBelegarten)
{
    const QDomDocument doc = archivistaXml(
        Send(SucheURL(zuordenbarStatus, docTyp, nurFibuBelegarten, true), QStringLiteral("Mgr.BelegSuche"), true, true));
    QString result;
    // The comma follows each barcode, the last one too: "A1" and "A2" give "A1,A2,". The attribute
    // is read directly, without building document objects.
    for (const QDomElement& node : ArchivistaElements(archivistaAntwort(doc), archivistaBelegPfad))
        result += node.attribute(QStringLiteral("Barcode")) + QLatin1Char(',');
    return result;
}

TArchivistaBelege TArchivistaMgr::BelegSucheEV(const QString& knr, const QString& dokSubTyp1, const QString& dokSubTyp2)
{
    // Without progress, Request touches neither FWorkCount nor the wait window, which belong to
    // the main thread's work.
    const bool mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    const QString url = Adresse(AV_URL_BELEGSUCHEEV) + QStringLiteral("&knr=") + archivistaWert(knr)
        + QStringLiteral("&subdok1=") + archivistaWert(dokSubTyp1) + QStringLiteral("&subdok2=") + archivistaWert(dokSubTyp2);
    // Inside the search thread the request reports no progress.
    const QDomDocument doc = archivistaXml(Send(url, QStringLiteral("Mgr.BelegSucheEV"), mainThread, true));
    TArchivistaBelege result;
    for (const QDomElement& node : ArchivistaElements(archivistaAntwort(doc), archivistaBelegPfad))
        result.push_back(std::make_shared<TArchivistaBeleg>(node, this));
    return result;
}

TBelegSucheEVThread* TArchivistaMgr::BelegSucheEVThread(const QString& knr, const QString& dokSubTyp1, const QString& dokSubTyp2)
{
    // The thread is returned without being started, so that the caller can set OnFinished and
    // OnError before start(). It deletes itself after finishing.
    return new TBelegSucheEVThread(this, knr, dokSubTyp1, dokSubTyp2);
}

void TArchivistaMgr::BelegLoeschen(const QString& akte)
{
    // The document is loaded first, so a wrong file number or a locked document is refused before
    // the delete request goes out.
    TArchivistaBelegPtr beleg = BelegByAkte(akte);
    if (!beleg)
        throw Exception(QStringLiteral("TArchivistaMgr.BelegLoeschen: Akte(%1) nicht gefunden.").arg(akte));
    if (!beleg->Loeschbar())
        throw Exception(QStringLiteral("TArchivistaMgr.BelegLoeschen: Akte(%1) kann nicht gelöscht werden.").arg(akte));
    const QString url = Adresse(AV_URL_BELEGLOESCHEN) + QStringLiteral("&akte=") + archivistaWert(akte);
    Send(url, QStringLiteral("Mgr.BelegLoeschen"), true, true);
}

std::unique_ptr<QImage> TArchivistaMgr::BelegBild(const QString& akte, int seite)
{
    ArchivistaWait wait;
    FProgressInfo = QStringLiteral("Lade Bild [%1, %2]").arg(akte).arg(seite);
    const QString url = Adresse(AV_URL_BELEGBILD) + QStringLiteral("&akte=") + archivistaWert(akte)
        + QStringLiteral("&seite=") + QString::number(seite) + Protokoll();
    // Fetched without the text checks, as the answer is a picture. The array must outlive the
    // buffer below, which reads from it directly.
    QByteArray data = Send(url, QStringLiteral("Mgr.BelegBild"), true, false);
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    auto bild = std::make_unique<QImage>();
    if (LoadPictureFromStream(stream, *bild))
        return bild;
    const QString message = QStringLiteral("Grafik kann nicht geladen werden!\r\n")
        + QString(BelegarchivOhneZugangsdaten(url)).replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString frage = QStringLiteral("Bei der Kommunikation mit dem Belegarchiv ist folgender Fehler aufgretreten:\r\n\r\n") + message
        + QStringLiteral("\r\n\r\nBilder von angehängten Belegen können fehlerhaft sein.\r\nWollen Sie den Bericht trotzdem generieren?");
    // No ends the report with an exception. Yes goes on with a substitute, a white page of 1250 by
    // 1500 pixels showing the message in red, so the report keeps its page.
    if (UiServices().MessageDlg(frage, mtError, mbYesNo, 0) != mrYes)
        throw ELoggedException(message);
    *bild = QImage(1250, 1500, QImage::Format_RGB32);
    bild->fill(Qt::white);
    QPainter painter(bild.get());
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(15);
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(QRect(0, 0, 1250, 1500), Qt::AlignLeft | Qt::AlignTop, message);
    return bild;
}

QString TArchivistaMgr::ArchivInfoHTMLURL(bool mitXslt, bool mitUpdate)
{
    return Adresse(AV_URL_ARCHIVINFOHTML) + QStringLiteral("&mit_xslt=")
        + archivistaTF(mitXslt) + QStringLiteral("&mit_update=") + archivistaTF(mitUpdate);
}

TArchivistaInfo* TArchivistaMgr::ArchivInfo(bool update)
{
    // The information is loaded once and then reused. The returned pointer belongs to the manager,
    // and a later successful update replaces the object behind it.
    if (update || !FArchivInfo) {
        const QDomDocument doc = archivistaXml(Send(ArchivInfoHTMLURL(false, true), QStringLiteral("Mgr.ArchivInfo"), true, true));
        try {
            FArchivInfo = std::make_unique<TArchivistaInfo>(archivistaAntwort(doc).firstChildElement(QStringLiteral("meldung")));
        } catch (const Exception&) {
            // An unusable answer leaves nothing stored, so the caller gets null and the next call
            // asks again. A failed request is thrown before this block and leaves the former
            // information in place.
            FArchivInfo.reset();
        }
    }
    return FArchivInfo.get();
}

std::unique_ptr<TArchivistaBarcodes> TArchivistaMgr::BildBarcode(const QByteArray* stream)
{
    if (!stream)
        return nullptr;
    // The empty label keeps this request out of the log.
    QByteArray answer = Send(FBelegarchivConfiguration->GetByIndex(AV_URL_BILDBARCODE), QString(), false, true, stream);
    answer.replace("\n\n", "");
    QDomDocument doc;
    QString reason;
    // An unreadable answer is shown to the user and does not throw.
    if (!doc.setContent(answer, &reason))
        UiServices().MessageDlg(reason, mtError, mbOKOnly, 0);
    const QString fehler = archivistaText(doc, QStringLiteral("fehler"));
    if (!fehler.isEmpty())
        throw ELoggedException(archivistaPrefix + fehler);
    return std::make_unique<TArchivistaBarcodes>(
        CreateArchivistaBarcodes(ArchivistaElements(archivistaAntwort(doc), QStringLiteral("meldung/barcodes/barcode"))));
}

void TArchivistaMgr::PruefeWorkflowFehler(const QDomDocument& doc)
{
    const QString fehler = archivistaText(doc, QStringLiteral("fehler"));
    // The workflow calls report their errors in a "fehler" element of an otherwise successful
    // answer, which the checks in Request do not look for. The three workflow methods therefore
    // pass their answer through here.
    if (!fehler.isEmpty())
        throw ELoggedException(archivistaPrefix + fehler);
}

TArchivistaBelegPtr TArchivistaMgr::WFGetNextBeleg(const QString& belegarten)
{
    ArchivistaWait wait;
    const QString url = Adresse(AV_URL_WFNEXTBELEG) + QStringLiteral("&documententyp=")
        + archivistaWert(archivistaOhneBlanks(belegarten)) + QStringLiteral("&benutzer=") + archivistaWert(Benutzer());
    const QDomDocument doc = archivistaXml(Send(url, QStringLiteral("Mgr.WFGetNextBeleg"), true, true));
    PruefeWorkflowFehler(doc);
    const QString hinweis = archivistaText(doc, QStringLiteral("hinweis"));
    // A hint is shown but does not end the call; a document in the same answer is still returned.
    if (!hinweis.isEmpty())
        UiServices().MessageDlg(archivistaPrefix + hinweis, mtInformation, mbOKOnly, 0);
    const QList<QDomElement> nodes = ArchivistaElements(archivistaAntwort(doc), archivistaBelegPfad);
    return nodes.isEmpty() ? nullptr : std::make_shared<TArchivistaBeleg>(nodes.first(), this);
}

void TArchivistaMgr::WFResetUser()
{
    ArchivistaWait wait;
    const QString url = Adresse(AV_URL_WFRESETUSER) + QStringLiteral("&benutzer=")
        + archivistaWert(Benutzer());
    PruefeWorkflowFehler(archivistaXml(Send(url, QStringLiteral("Mgr.WFResetUser"), true, true)));
}

void TArchivistaMgr::WFResetBeleg(const QString& barcode)
{
    ArchivistaWait wait;
    const QString url = Adresse(AV_URL_WFRESETBELEG) + QStringLiteral("&barcode=")
        + archivistaWert(barcode);
    PruefeWorkflowFehler(archivistaXml(Send(url, QStringLiteral("Mgr.WFResetBeleg"), true, true)));
}

// ---------------------------------------------------------------- display

QString TArchivistaMgr::BelegURLOhneAkte()
{
    // Ends with "&barcode=", so the caller appends the encoded barcode directly.
    return FBelegarchivConfiguration->GetByIndex(AV_URL_BELEGANZEIGE) + QStringLiteral("archiv=")
        + archivistaWert(FBelegarchivConfiguration->Archiv()) + QStringLiteral("&barcode=");
}

QString TArchivistaMgr::BelegURL(const TArchivistaBeleg& beleg, bool ohneFocus, const QString& version, bool preview)
{
    // Decided before the connection type is looked at, so a preview uses the configured preview
    // address with D3_ARCHIV too.
    if (preview)
        return FBelegarchivConfiguration->GetByIndex(AV_URL_BELEGPREVIEW) + QStringLiteral("archiv=")
            + archivistaWert(FBelegarchivConfiguration->Archiv()) + QStringLiteral("&barcode=") + archivistaWert(beleg.Barcode());
    if (FBelegarchivConfiguration->GetArchivAnbindung() == D3_ARCHIV)
        return QStringLiteral("d3:\\\\d3explorer\\idlist=") + beleg.AkteNr();
    return BelegURLQuick(beleg.Barcode(), ohneFocus, version);
}

QString TArchivistaMgr::BelegURLQuick(const QString& barcode, bool ohneFocus, const QString& version)
{
    // This is a text for the user and not an address; no exception is raised.
    if (FBelegarchivConfiguration->GetArchivAnbindung() == D3_ARCHIV)
        return QStringLiteral("Funktion wird für dieses Archiv nicht unterstützt!");
    return BelegURLOhneAkte() + archivistaWert(barcode) + QStringLiteral("&ohne_focus=") + archivistaTF(ohneFocus)
        + QStringLiteral("&selectversion=") + archivistaWert(version);
}

QString TArchivistaMgr::BelegURLByAkte(const QString& akte, bool ohneFocus)
{
    return FBelegarchivConfiguration->GetByIndex(AV_URL_BELEGANZEIGE) + QStringLiteral("archiv=")
        + archivistaWert(FBelegarchivConfiguration->Archiv()) + QStringLiteral("&akte=") + archivistaWert(akte)
        + QStringLiteral("&ohne_focus=") + archivistaTF(ohneFocus);
}

namespace {
// Shows the hourglass while a document is looked up.
struct ArchivistaWaitCursor {
    // A console program has no QGuiApplication and no cursor to change. The result is kept, so
    // that the destructor restores exactly what was set here.
    ArchivistaWaitCursor() : active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (active)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ArchivistaWaitCursor()
    {
        if (active)
            QGuiApplication::restoreOverrideCursor();
    }
    bool active;
};
} // namespace

bool TArchivistaMgr::ShowBeleg(const QString& barcode, bool nurNichtZugeordnete, bool nopopup)
{
    ArchivistaWaitCursor cursor;
    // Loaded from the server and not from the cache, so the test for assignment below sees the
    // current state.
    TArchivistaBelegPtr beleg = BelegByExterneUID(barcode);
    if (!beleg) {
        UiServices().MessageDlg(QStringLiteral("Keinen Beleg mit dem Barcode \"%1\" gefunden.").arg(barcode), mtInformation, mbOKOnly, 0);
        // Nothing was shown: the caller must not take the document as found.
        return false;
    }
    // A document that is already assigned is not opened, and the user gets no message; the caller
    // learns it from the result.
    if (nurNichtZugeordnete && !beleg->Zuordenbar())
        return false;
    ShowBrowser(BelegURL(*beleg, false, QString(), false), nopopup);
    return true;
}

bool TArchivistaMgr::ShowBelegByURL(const QString& url, bool nopopup)
{
    ShowBrowser(url, nopopup);
    return true;
}

bool TArchivistaMgr::ShowBelegByAkte(const QString& akte, bool nopopup)
{
    if (BelegByAkte(akte))
        ShowBrowser(BelegURLByAkte(akte, false), nopopup);
    else
        UiServices().MessageDlg(QStringLiteral("kein Beleg mit der Aktennummer \"%1\" gefunden.").arg(akte), mtInformation, mbOKOnly, 0);
    return true;
}

namespace {

// The shipped setting names the archive browser's Windows file; ours lies beside the program
// without the ending.
QString archivistaBelvuPfad(const QString& belvu)
{
    const QString pfad = BelegarchivConfigPath(belvu);
    // An existing file under the configured name comes first. Otherwise four characters are cut
    // off, so "belvu.exe" becomes "belvu", provided that file exists. If neither does, the
    // configured path is returned unchanged.
    if (!QFileInfo::exists(pfad) && pfad.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && QFileInfo::exists(pfad.chopped(4)))
        return pfad.chopped(4);
    return pfad;
}

} // namespace

void TArchivistaMgr::ShowBrowser(const QString& url, bool nopopup)
{
    const QString belvu = FBelegarchivConfiguration->Belvu();
    // Without a browser program of its own, or with D3_ARCHIV, the address goes to the system's
    // handler, and nopopup has no effect.
    if (FBelegarchivConfiguration->GetArchivAnbindung() == D3_ARCHIV || belvu.isEmpty()) {
        OpenDoc(url);
        return;
    }
    // The address "null" is passed on to a browser that is already visible, but does not start one
    // just for that.
    if (url != QLatin1String("null") || BelvuVisible) {
        ExecuteAsyncEx(archivistaBelvuPfad(belvu), nopopup ? url + QStringLiteral(" /nopopup") : url, QString());
        BelvuVisible = true;
    } else {
        BelvuVisible = false;
    }
}

void TArchivistaMgr::CloseBrowser()
{
    const QString belvu = FBelegarchivConfiguration->Belvu();
    // Nothing is closed without a configured browser, or when the program was started by
    // automation.
    if (belvu.isEmpty() || (AutomationStart && AutomationStart()))
        return;
    ExecuteAsyncEx(archivistaBelvuPfad(belvu), QStringLiteral("-CLOSE"), QString());
    BelvuVisible = false;
}

void TArchivistaMgr::ClearBelegeCache()
{
    // Both containers are emptied together, as one is the index of the other. Numbers handed out
    // for cached documents end here unless someone else still owns the document.
    FCachedBelege.clear();
    FCachedBelegeStringIndex.clear();
}

int TArchivistaMgr::DokSubTyp2ToTKategorie(int typ)
{
    // Two types can share one category: 0 and 3 both give 0, 1 and 4 both give 5. The way back
    // therefore needs the edition to choose between them. An unknown type gives -1.
    switch (typ) {
    case 0: case 3: return 0;
    case 1: case 4: return 5;
    case 2: return 2;
    case 5: return 8;
    case 6: return 10;
    case 7: return 11;
    default: return -1;
    }
}

QString TArchivistaMgr::TKategorieToDokSubTyp2(int kategorie, int editionKind, const QString& def)
{
    // Decides between the paired types: category 5 gives "4" for edition kind 5 and "1" for
    // others, and both lead back to category 5. An unknown category returns the caller's default.
    const bool schule = editionKind == 5;
    switch (kategorie) {
    case 0: return schule ? QStringLiteral("3") : QStringLiteral("0");
    case 5: return schule ? QStringLiteral("4") : QStringLiteral("1");
    case 2: return QStringLiteral("2");
    case 8: return QStringLiteral("5");
    case 10: return QStringLiteral("6");
    case 11: return QStringLiteral("7");
    default: return def;
    }
}

// ---------------------------------------------------------------- search thread

TBelegSucheEVThread::TBelegSucheEVThread(TArchivistaMgr* mgr, const QString& knr, const QString& dokSubTyp1, const QString& dokSubTyp2)
    : FMgr(mgr), FKNR(knr), FDokSubTyp1(dokSubTyp1), FDokSubTyp2(dokSubTyp2)
{
    // The object deletes itself once it has finished, so callers must not delete it or use their
    // pointer after that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TBelegSucheEVThread::run()
{
    // An exception leaving run() would end the program. It is kept here and thrown again in the
    // main thread, where the handlers may use the user interface.
    std::exception_ptr error;
    try {
        FBelege = FMgr->BelegSucheEV(FKNR, FDokSubTyp1, FDokSubTyp2);
    } catch (const Exception&) {
        error = std::current_exception();
    } catch (const std::exception& e) {
        // Other standard exceptions are wrapped, so that the main thread has one type to catch.
        error = std::make_exception_ptr(Exception(QString::fromLocal8Bit(e.what())));
    }
    QObject* main = QCoreApplication::instance();
    if (!error) {
        // The thread waits until the main thread has run the handler, so FBelege cannot change or
        // vanish meanwhile. The main thread must keep processing events for this; if it waited for
        // the thread at that moment, both would stand still.
        QMetaObject::invokeMethod(main, [this] {
            // After requestInterruption() the handler is not called any more, so an owner can
            // withdraw before the objects its handler uses are gone.
            if (!isInterruptionRequested() && OnFinished)
                OnFinished(this);
        }, Qt::BlockingQueuedConnection);
        return;
    }
    // A failed search leaves no documents behind for the error handler to find.
    FBelege.clear();
    QMetaObject::invokeMethod(main, [this, error] {
        if (isInterruptionRequested())
            return;
        try {
            // Throwing it again restores the original exception type, which a copy of the message
            // would lose.
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            if (FMgr->DeactivateOnException()) {
                // Switches off the live configuration just for this run; the one from the file,
                // which is written back, stays as it is.
                FMgr->Config().DeActivate();
                UiServices().MessageDlg(QStringLiteral("Im Zusammenhang mit dem Dokumentenarchiv ist ein Fehler aufgetreten.\r\nDas Archiv wird deaktiviert."),
                                        mtError, mbOKOnly, 0);
            }
            if (OnError)
                OnError(this, e);
        }
    }, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------- archive information

TArchivistaArchivInfo::TArchivistaArchivInfo(TArchivistaMgr& archMgr)
{
    // Linux has no Windows version: the kernel's version stands in for it.
    const QStringList parts = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
    // A kernel version such as "6.8.0-45-generic" splits into 6, 8, 0 and 45, of which the first
    // three are used. A missing part counts as 0.
    FMajor = parts.value(0).toInt();
    FMinor = parts.value(1).toInt();
    FBuild = parts.value(2).toInt();
    FProductName = QStringLiteral("Archivista Veltara FIBU Integration.");
    FVersion = QStringLiteral("%1.%2.%3").arg(FMajor).arg(FMinor).arg(FBuild);
    // Both configurations are copied into this object, so it shows the state at its creation and
    // does not follow later changes in the manager.
    CopyBelegarchivConfig(archMgr.Config(), FConfig, true);
    CopyBelegarchivConfig(archMgr.INIConfig(), FINIConfig, false);
}
