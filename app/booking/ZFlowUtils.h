#pragma once
// Client of the outside workflow server: hands out booking documents one at a time, takes back
// whether a document was booked, skipped or its batch stopped, and switches maintenance mode.
// Without a server address every call succeeds at once without a request.

#include <QtCore/QString>

#include <array>
#include <memory>

enum class TZFlowUtilsCMD {
    wcEnterMaintenance,
    wcLeaveMaintenance,
    wcBookforBooking,
    wcBookBook,
    wcBookSkip,
    wcBookStop,
};
constexpr int ZFlowUtilsCMDCount = 6;

// While set every answer counts as failed, even with status 200 (internal test switch).
extern bool GlbZFlowTestException;

struct TZFlowHttpClient;

class TZFlowUtils {
public:
    // Reads the server address and the endpoint paths from the program ini.
    TZFlowUtils();
    ~TZFlowUtils();
    TZFlowUtils(const TZFlowUtils&) = delete;
    TZFlowUtils& operator=(const TZFlowUtils&) = delete;

    static QString DefaultURI(TZFlowUtilsCMD cmd);
    static QString IniKey(TZFlowUtilsCMD cmd);

    bool Book(TZFlowUtilsCMD cmd, const QString& Belegart);
    bool enterMaintenanceMode(bool alleMandanten);
    bool leaveMaintenanceMode();
    // Shows the error page of a failed maintenance call and always raises ELoggedException.
    [[noreturn]] void ShowLastError();
    void SaveSettings();

    QString URI(TZFlowUtilsCMD cmd) const { return FURI[size_t(cmd)]; }
    void SetURI(TZFlowUtilsCMD cmd, const QString& path) { FURI[size_t(cmd)] = path; }
    QString ZFlowServerURI() const { return FZFlowServerURI; }
    void SetZFlowServerURI(const QString& uri) { FZFlowServerURI = uri; }
    void SetCurrentUser(const QString& user) { FCurrentUser = user; }
    void SetCurrentPasswort(const QString& passwort) { FCurrentPasswort = passwort; }
    QString CurrentMandant() const { return FCurrentMandant; }
    void SetCurrentMandant(const QString& mandant) { FCurrentMandant = mandant; }
    QString CurrentResult() const { return FCurrentResult; }
    QString LastErrorMessage() const { return FLastErrorMessage; }
    QString LastErrorFile() const { return FLastErrorFile; }

    // Read time-out of the persistent client (30 s); a test shortens it.
    int ReadTimeoutMs() const { return FReadTimeoutMs; }
    void SetReadTimeoutMs(int ms) { FReadTimeoutMs = ms; }

private:
    bool DoRequest(TZFlowUtilsCMD cmd, QString argument);
    TZFlowHttpClient* GetHttpClient(bool maintenance);
    void ReleaseHttpClient();
    void DeleteLastErrorFile();

    std::array<QString, ZFlowUtilsCMDCount> FURI;
    QString FZFlowServerURI;
    QString FCurrentUser;
    QString FCurrentPasswort;
    QString FCurrentMandant;
    QString FCurrentResult;
    QString FLastMandant_Code;
    QString FLastErrorMessage;
    QString FLastErrorFile;
    int FReadTimeoutMs = 30000;
    std::unique_ptr<TZFlowHttpClient> idHTTP;
    std::unique_ptr<TZFlowHttpClient> idHTTP2;
};

// The one instance, created and configured on first use.
TZFlowUtils& GlbZFlowUtils();
// Frees the instance at the end of the program (the next use reads the settings anew).
void FreeGlbZFlowUtils();
