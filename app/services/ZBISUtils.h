#pragma once
// Client of the outside business server's maintenance mode: before the program closes client
// databases (backup, update) it asks the server to leave them alone, for one client or for all,
// and afterwards to go on. Without a server address every call succeeds without a request.
// Requests never raise; a failure keeps its message and the server's error page.

#include <QtCore/QString>

#include <array>

class TZBISUtils {
public:
    // Reads the server address and both request paths from the program ini (section "ZBIS").
    TZBISUtils();
    ~TZBISUtils();
    TZBISUtils(const TZBISUtils&) = delete;
    TZBISUtils& operator=(const TZBISUtils&) = delete;

    static QString DefaultURI(bool enter);

    // mandantCode: the client number as text, empty for all clients.
    bool enterMaintenanceMode(const QString& mandantCode);
    // Leaves for what the last request named; nothing is sent after a failed request.
    bool leaveMaintenanceMode();
    // Opens the error page of the last failure and raises its error.
    [[noreturn]] void ShowLastError();
    void SaveSettings();

    QString ZBISServerURI() const { return FZBISServerURI; }
    void SetZBISServerURI(const QString& uri) { FZBISServerURI = uri; }
    QString URI_MaintenanceMode(bool enter) const { return FURI_MaintenanceMode[enter ? 1 : 0]; }
    void SetURI_MaintenanceMode(bool enter, const QString& path) { FURI_MaintenanceMode[enter ? 1 : 0] = path; }
    QString LastErrorMessage() const { return FLastErrorMessage; }
    QString LastErrorFile() const { return FLastErrorFile; }

private:
    bool request(bool enter, const QString& parameter);
    void deleteLastErrorFile();

    std::array<QString, 2> FURI_MaintenanceMode;
    QString FLastErrorFile;
    QString FZBISServerURI;
    QString FLastErrorMessage;
    QString FLastMandant_Code;
};

// The one instance, created with the ini's settings on first use.
TZBISUtils& GetZBISUtils();
// Frees the instance with its error page (at the end of the program).
void FreeZBISUtils();
