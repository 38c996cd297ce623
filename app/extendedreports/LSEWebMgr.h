#pragma once
// The upload of a survey document to the statistics office's portal: an HTTP PUT of the
// document in base64 to the endpoint of the chosen kind (test, report, correction), with the
// user's portal credentials sent pre-emptively. The portal's answer is stored beside the
// document; only a 2xx answer that is the office's PDF receipt counts as success.

#include <QtCore/QString>

enum TLSEWebMgrUebermittlungsart { lseTest, lseMeldung, lseKorrektur };

struct TLSEPortalEinstellungen {
    // Program settings, section "LSE": "Portal" (scheme, host and first path segment of the
    // portal) and "Namespace" (the office's schema namespace); there is no built-in address.
    static constexpr const char* Abschnitt = "LSE";
    QString Portal;
    QString Namespace;
    int AntwortTimeoutMs = 60000;
    static TLSEPortalEinstellungen Lesen();
};

class TLSEsaldenlisteWebMgr {
public:
    void SetUsername(const QString& u) { FUsername = u; }
    void SetPassword(const QString& p) { FPassword = p; }
    void SetSaldenlisteFQFN(const QString& f) { FSaldenlisteFQFN = f; }
    void SetTestServer(bool t) { FTestServer = t; }
    void SetUebermittlungsart(TLSEWebMgrUebermittlungsart a) { FUebermittlungsart = a; }
    void SetEinstellungen(const TLSEPortalEinstellungen& e) { FEinst = e; }

    // The endpoint of the chosen kind below the portal address.
    QString Endpunkt() const;
    // Sends the document; the answer is stored (ResultFile) also when the portal refuses it, and
    // a refusal or a network error raises with the portal's status and text.
    void Start();
    QString ResultFile() const { return FResultFile; }
    int HttpStatus() const { return FHttpStatus; }

private:
    QString FSaldenlisteFQFN, FUsername, FPassword, FResultFile;
    bool FTestServer = true;
    TLSEWebMgrUebermittlungsart FUebermittlungsart = lseTest;
    TLSEPortalEinstellungen FEinst = TLSEPortalEinstellungen::Lesen();
    int FHttpStatus = 0;
};
