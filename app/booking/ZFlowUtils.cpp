#include "ZFlowUtils.h"
#include "base/utils/ZugangsdatenAdresse.h"

#include "base/forms/ChainMgr.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <curl/curl.h>

bool GlbZFlowTestException = false;

namespace {

const QString zflowSection = QStringLiteral("ZFlow");
const QString zflowServerKey = QStringLiteral("ServerURI");

struct ZFlowEndpoint {
    const char* key;
    const char* path;
};

const ZFlowEndpoint zflowEndpoints[ZFlowUtilsCMDCount] = {
    {"EnterMaintenanceMode", "/zflow/rest/ctrl/enterMaintenanceMode?%1"},
    {"LeaveMaintenanceMode", "/zflow/rest/ctrl/leaveMaintenanceMode?%1"},
    {"forBooking", "/zflow/rest/task/query/forBooking?mandant=%1&archivBelegart=%2"},
    {"Book", "/zflow/rest/task/query/book?mandant=%1&barcode=%2"},
    {"Skip", "/zflow/rest/task/query/skip?mandant=%1&barcode=%2"},
    {"Stop", "/zflow/rest/task/query/stop?mandant=%1&barcode=%2"},
};

bool zflowIsMaintenance(TZFlowUtilsCMD cmd) { return int(cmd) < 2; }

// A failure the server answered with its own page: the client's message and the page body.
class EZFlowProtocolError : public Exception {
public:
    EZFlowProtocolError(const QString& message, const QString& page) : Exception(message), Page(page) { }
    QString Page;
};

struct ZFlowAnswer {
    QByteArray body;
    QByteArray statusLine;
};

size_t zflowCollect(char* data, size_t size, size_t n, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * n));
    return size * n;
}

size_t zflowHeader(char* data, size_t size, size_t n, void* target)
{
    const QByteArray line(data, qsizetype(size * n));
    // After a redirect the last status line counts.
    if (line.startsWith("HTTP/"))
        *static_cast<QByteArray*>(target) = line.trimmed();
    return size * n;
}

// The reason phrase of "HTTP/1.1 401 Unauthorized".
QString zflowStatusText(const QByteArray& statusLine)
{
    const QList<QByteArray> parts = statusLine.split(' ');
    return parts.size() > 2 ? QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2)) : QString();
}

} // namespace

// One libcurl handle; the persistent one keeps its cookies across requests.
struct TZFlowHttpClient {
    CURL* handle = nullptr;
    QByteArray user;
    QByteArray password;
    curl_slist* headers = nullptr;

    TZFlowHttpClient()
    {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        handle = initialised ? curl_easy_init() : nullptr;
        if (!handle)
            throw Exception(QStringLiteral("HTTP-Client konnte nicht erzeugt werden"));
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    }
    ~TZFlowHttpClient()
    {
        curl_easy_cleanup(handle);
        curl_slist_free_all(headers);
    }
    TZFlowHttpClient(const TZFlowHttpClient&) = delete;
    TZFlowHttpClient& operator=(const TZFlowHttpClient&) = delete;

    void Configure(const QString& u, const QString& p, int readTimeoutMs)
    {
        user = u.toLower().toUtf8();
        password = p.toLower().toUtf8();
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        headers = curl_slist_append(headers, "Accept: application/json");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        // Basic credentials go with the first request; libcurl keeps them from other hosts a
        // redirect may lead to.
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (readTimeoutMs + 999) / 1000)));
    }

    ZFlowAnswer Get(const QString& url)
    {
        ZFlowAnswer answer;
        // The workflow user's password goes with every request.
        ZugangsdatenAdressePruefen(url, QStringLiteral("Der Workflow-Server"));
        ZugangsdatenProtokolle(handle, url);
        const QByteArray address = url.toUtf8();
        curl_easy_setopt(handle, CURLOPT_URL, address.constData());
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &zflowCollect);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &zflowHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &answer.statusLine);
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
        const CURLcode rc = curl_easy_perform(handle);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
        if (rc != CURLE_OK) {
            const QString message = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
            long status = 0;
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
            // The server answered but the exchange broke (e.g. endless redirects): its page counts.
            if (status != 0)
                throw EZFlowProtocolError(message, AnsiToStr(answer.body));
            throw Exception(message);
        }
        return answer;
    }

    long Status() const
    {
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
};

QString TZFlowUtils::DefaultURI(TZFlowUtilsCMD cmd) { return QString::fromLatin1(zflowEndpoints[int(cmd)].path); }
QString TZFlowUtils::IniKey(TZFlowUtilsCMD cmd) { return QString::fromLatin1(zflowEndpoints[int(cmd)].key); }

TZFlowUtils::TZFlowUtils()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    FZFlowServerURI = ini->ReadString(zflowSection, zflowServerKey, QString());
    if (FZFlowServerURI.endsWith(u'/'))
        FZFlowServerURI.chop(1);
    for (int i = 0; i < ZFlowUtilsCMDCount; ++i) {
        const auto cmd = TZFlowUtilsCMD(i);
        QString path = ini->ReadString(zflowSection, IniKey(cmd), DefaultURI(cmd));
        if (!path.startsWith(u'/'))
            path.prepend(u'/');
        FURI[size_t(i)] = path;
    }
}

TZFlowUtils::~TZFlowUtils() { DeleteLastErrorFile(); }

void TZFlowUtils::DeleteLastErrorFile()
{
    if (!FLastErrorFile.isEmpty())
        QFile::remove(FLastErrorFile);
}

bool TZFlowUtils::Book(TZFlowUtilsCMD cmd, const QString& Belegart) { return DoRequest(cmd, Belegart); }

bool TZFlowUtils::enterMaintenanceMode(bool alleMandanten)
{
    return DoRequest(TZFlowUtilsCMD::wcEnterMaintenance, alleMandanten ? QString() : FCurrentMandant);
}

bool TZFlowUtils::leaveMaintenanceMode() { return DoRequest(TZFlowUtilsCMD::wcLeaveMaintenance, FLastMandant_Code); }

TZFlowHttpClient* TZFlowUtils::GetHttpClient(bool maintenance)
{
    if (maintenance) {
        idHTTP2 = std::make_unique<TZFlowHttpClient>();
        return idHTTP2.get();
    }
    if (idHTTP)
        return idHTTP.get();
    if (FCurrentUser.isEmpty() || FCurrentPasswort.isEmpty())
        throw Exception(QStringLiteral("Bitte einen Workflow Benutzername und Passwort unter\r\n"
                                       "Stammdaten->Systemeinstellungen->Benutzer\r\neintragen."));
    auto client = std::make_unique<TZFlowHttpClient>();
    client->Configure(FCurrentUser, FCurrentPasswort, FReadTimeoutMs);
    idHTTP = std::move(client);
    return idHTTP.get();
}

void TZFlowUtils::ReleaseHttpClient()
{
    if (idHTTP2)
        idHTTP2.reset();
    else
        idHTTP.reset();
}

bool TZFlowUtils::DoRequest(TZFlowUtilsCMD cmd, QString argument)
{
    const bool maintenance = zflowIsMaintenance(cmd);
    FCurrentResult.clear();
    // Values go into the query encoded, so a barcode or client code cannot add parameters.
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(argument));
    if (maintenance) {
        FLastMandant_Code = argument;
        if (cmd == TZFlowUtilsCMD::wcEnterMaintenance && !argument.isEmpty())
            encoded.prepend(QStringLiteral("mandant="));
    }
    DeleteLastErrorFile();
    FLastErrorMessage.clear();
    FLastErrorFile.clear();
    bool result = true;
    if (FZFlowServerURI.isEmpty() || (cmd == TZFlowUtilsCMD::wcLeaveMaintenance && argument == QStringLiteral("-")))
        return true;

    QString errorFile = BuildTempFilePath(QStringLiteral("ZFlow"));
    QFile::remove(errorFile);
    errorFile = QFileInfo(errorFile).path() + u'/' + QFileInfo(errorFile).completeBaseName() + QStringLiteral(".html");

    WaitStart();
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Kontaktiere Veltara-Workflow-Server"));
    WaitInfo(int32_t(-1), QString());
    const auto finish = [&] {
        WaitStop();
        if (maintenance || cmd == TZFlowUtilsCMD::wcBookStop
            || (cmd == TZFlowUtilsCMD::wcBookforBooking && !FLastErrorMessage.isEmpty()))
            ReleaseHttpClient();
    };
    QString url;
    try {
        TZFlowHttpClient* client = GetHttpClient(maintenance);
        url = FZFlowServerURI + FURI[size_t(cmd)];
        if (maintenance) {
            url.replace(QStringLiteral("%1"), encoded);
        } else {
            url.replace(QStringLiteral("%1"), QString::fromLatin1(QUrl::toPercentEncoding(FCurrentMandant)));
            url.replace(QStringLiteral("%2"), encoded);
        }
        if (url.endsWith(u'?'))
            url.chop(1);
        try {
            const ZFlowAnswer answer = client->Get(url);
            const long status = client->Status();
            const QString head = QStringLiteral("Response Code: %1 %2").arg(status).arg(zflowStatusText(answer.statusLine));
            if (status == 401)
                throw Exception(head + QStringLiteral("\r\nÜberprüfen Sie bitte den Workflow Benutzername und Passwort unter"
                                                      "\r\nStammdaten->Systemeinstellungen->Benutzer"));
            if (status != 200 || GlbZFlowTestException)
                throw Exception(head);
            FCurrentResult = AnsiToStr(answer.body);
        } catch (const Exception& e) {
            FLastMandant_Code = QStringLiteral("-");
            result = false;
            QString message = QStringLiteral("Schwerer Fehler");
            QString detail = e.Message();
            if (const auto* protocol = dynamic_cast<const EZFlowProtocolError*>(&e)) {
                message = e.Message();
                detail = protocol->Page;
            }
            FLastErrorMessage = message;
            if (maintenance) {
                if (detail.isEmpty())
                    detail = message;
                QFile page(errorFile);
                if (page.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    page.write(detail.toUtf8());
                    page.close();
                    FLastErrorFile = errorFile;
                }
            } else {
                FLastErrorMessage = ConcatWithCRLF(detail, message) + QStringLiteral("\r\n\r\n") + url;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

void TZFlowUtils::ShowLastError()
{
    if (!FLastErrorFile.isEmpty() && QFileInfo::exists(FLastErrorFile))
        OpenDoc(FLastErrorFile);
    throw ELoggedException(QStringLiteral("Fehler bei der Kommunikation mit dem ZFlow Server!\r\n\r\n") + FZFlowServerURI
                           + QStringLiteral("\r\n") + FLastErrorMessage);
}

void TZFlowUtils::SaveSettings()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    ini->WriteString(zflowSection, zflowServerKey, FZFlowServerURI);
    for (int i = 0; i < ZFlowUtilsCMDCount; ++i) {
        const auto cmd = TZFlowUtilsCMD(i);
        if (FURI[size_t(i)] != DefaultURI(cmd))
            ini->WriteString(zflowSection, IniKey(cmd), FURI[size_t(i)]);
        else
            ini->DeleteKey(zflowSection, IniKey(cmd));
    }
}

namespace {
std::unique_ptr<TZFlowUtils>& zflowInstance()
{
    static std::unique_ptr<TZFlowUtils> instance;
    return instance;
}
} // namespace

TZFlowUtils& GlbZFlowUtils()
{
    auto& instance = zflowInstance();
    if (!instance)
        instance = std::make_unique<TZFlowUtils>();
    return *instance;
}

void FreeGlbZFlowUtils() { zflowInstance().reset(); }
