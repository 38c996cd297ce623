/*
 * Asks a server by HTTP GET to enter or leave maintenance mode and keeps the outcome for later
 * display. Both directions share request(), which remembers the client, drops the previous error,
 * builds the address and counts only status 200 as success. A failure leaves a message and, where
 * it can be written, an HTML page in the temp folder, which ShowLastError() opens before it
 * throws. One lazily created instance carries this state between the calls.
 */
#include "app/services/ZBISUtils.h"

#include "app/services/FHttpFileDownloadClient.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>

#include <memory>

namespace {

const QString zbisSection = QStringLiteral("ZBIS");
const QString zbisServerKey = QStringLiteral("ServerURI");

QString iniKey(bool enter) { return enter ? QStringLiteral("EnterMaintenanceMode") : QStringLiteral("LeaveMaintenanceMode"); }

// The holder is handed out by reference so that FreeZBISUtils() can empty it; a later
// GetZBISUtils() then creates a new instance from the ini.
std::unique_ptr<TZBISUtils>& zbisInstance()
{
    static std::unique_ptr<TZBISUtils> instance;
    return instance;
}

} // namespace

QString TZBISUtils::DefaultURI(bool enter)
{
    return enter ? QStringLiteral("/zbis/rest/ctrl/enterMaintenanceMode") : QStringLiteral("/zbis/rest/ctrl/leaveMaintenanceMode");
}

TZBISUtils::TZBISUtils()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    FZBISServerURI = ini->ReadString(zbisSection, zbisServerKey, QString()).trimmed();
    // Index 0 holds the path for leaving, index 1 the one for entering; the accessors in the class
    // use the same order.
    for (const bool enter : {false, true})
        FURI_MaintenanceMode[enter ? 1 : 0] = ini->ReadString(zbisSection, iniKey(enter), DefaultURI(enter));
}

TZBISUtils::~TZBISUtils() { deleteLastErrorFile(); }

void TZBISUtils::deleteLastErrorFile()
{
    if (!FLastErrorFile.isEmpty())
        QFile::remove(FLastErrorFile);
}

bool TZBISUtils::enterMaintenanceMode(const QString& mandantCode) { return request(true, mandantCode); }

bool TZBISUtils::leaveMaintenanceMode() { return request(false, FLastMandant_Code); }

bool TZBISUtils::request(bool enter, const QString& parameter)
{
    // When leaving, parameter refers to this very field, so the assignment changes nothing. It
    // also means that parameter reads "-" once the failure mark is set below, so use it only
    // before that point.
    FLastMandant_Code = parameter;
    // The client number goes into the query encoded: it cannot add parameters of its own.
    QString argument = QString::fromLatin1(QUrl::toPercentEncoding(parameter));
    if (enter && !parameter.isEmpty())
        argument.prepend(QStringLiteral("mandant="));
    deleteLastErrorFile();
    FLastErrorMessage.clear();
    FLastErrorFile.clear();
    // The old error is cleared before this exit, so a skipped request leaves no stale message
    // behind. The mark is "-" and not an empty text because empty already stands for all clients.
    if (FZBISServerURI.isEmpty() || (!enter && parameter == QLatin1String("-")))
        return true;

    WaitStart();
    // Placed after the early exit so that each WaitStart() is matched by one WaitStop(), whichever
    // way the function ends.
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Kontaktiere ZBIS-Server"));
    QString url = FZBISServerURI + URI_MaintenanceMode(enter);
    // With a configured path ending in "?%1", entering for client 12 gives "?mandant=12"; entering
    // for all clients leaves a bare "?", which is cut off.
    url.replace(QStringLiteral("%1"), argument);
    if (url.endsWith(u'?'))
        url.chop(1);
    QString seite;
    try {
        THttpClientCurl http("Mozilla/3.0 (compatible; Indy Library; " + VeltaraConst::ProductPrefix().toUtf8() + ")");
        const THttpClientAntwort antwort = http.Get(url);
        if (antwort.Status == 200)
            return true;
        // A 404 keeps "Response Code: 404" as the message and the server's body as the page. A 302
        // swaps them round: the page says "Response Code: 302" and the message becomes "Schwerer
        // Fehler".
        FLastErrorMessage = QStringLiteral("Response Code: %1").arg(antwort.Status);
        // The server's own error page is what the user sees of its refusal.
        seite = antwort.Status >= 400 ? QString::fromUtf8(antwort.Body) : FLastErrorMessage;
        if (antwort.Status < 400)
            FLastErrorMessage = QStringLiteral("Schwerer Fehler");
    } catch (const std::exception& e) {
        FLastErrorMessage = QStringLiteral("Schwerer Fehler");
        seite = QString::fromUtf8(e.what());
        if (const auto* ex = dynamic_cast<const Exception*>(&e))
            seite = ex->Message();
    }
    // Marks the failure, so that the next leaveMaintenanceMode() returns true without sending
    // anything.
    FLastMandant_Code = QStringLiteral("-");
    if (seite.isEmpty())
        seite = FLastErrorMessage;
    QString datei = BuildTempFilePath(QStringLiteral("zbis"));
    QFile::remove(datei);
    // Only the last suffix is replaced, so "a.b.tmp" becomes "a.b.html"; the ending lets the page
    // open as HTML.
    datei = QFileInfo(datei).path() + u'/' + QFileInfo(datei).completeBaseName() + QStringLiteral(".html");
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(seite.toUtf8());
        f.close();
        FLastErrorFile = datei;
    }
    return false;
}

void TZBISUtils::ShowLastError()
{
    if (!FLastErrorFile.isEmpty() && QFileInfo::exists(FLastErrorFile))
        OpenDoc(FLastErrorFile);
    throw Exception(QStringLiteral("Aktualisierung abgeborchen: Fehler bei der Kommunikation mit dem ZBIS Server!\r\n") + FZBISServerURI
                    + QStringLiteral("\r\n") + FLastErrorMessage);
}

void TZBISUtils::SaveSettings()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    ini->WriteString(zbisSection, zbisServerKey, FZBISServerURI);
    for (const bool enter : {false, true})
        if (URI_MaintenanceMode(enter) != DefaultURI(enter))
            ini->WriteString(zbisSection, iniKey(enter), URI_MaintenanceMode(enter));
}

TZBISUtils& GetZBISUtils()
{
    auto& instance = zbisInstance();
    if (!instance)
        instance = std::make_unique<TZBISUtils>();
    return *instance;
}

void FreeZBISUtils() { zbisInstance().reset(); }
