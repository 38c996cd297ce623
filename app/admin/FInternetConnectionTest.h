#pragma once
// "Internet Connection Test" ("Extras > Sonstiges > Internet Connection Test..."): name
// resolution, ping, plain HTTP and the proxies towards the update server, every step written into
// a protocol that support can be mailed or that goes to the clipboard. The update server's host
// name and base address are settings of the installation (program ini, section "Update", keys
// "Server" and "Adresse"); without a host the test says so and does nothing. Proxy passwords are
// handed to the HTTP client only, never written into the protocol.

#include "base/forms/FBaseDetail.h"

class QPlainTextEdit;
class QPushButton;
class THttpClientCurl;

struct TUpdateServerEinstellung {
    QString Host;          // host name, without scheme
    QString BasisAdresse;  // ends with "/"; "http://" + host + "/" when not set
};

class TfmInternetConnectionTest : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmInternetConnectionTest(QWidget* owner = nullptr);
    ~TfmInternetConnectionTest() override;

    static TUpdateServerEinstellung UpdateServer();
    // The window as the main window opens it: with the open client's own HTTP proxy when the
    // client uses one (port 8080 when none is stored).
    static void Anzeigen();

    void SetUseCustomProxy(bool v) { FUseCustomProxy = v; }
    void SetCustomProxyServer(const QString& v) { FCustomProxyServer = v; }
    void SetCustomProxyPort(int v) { FCustomProxyPort = v; }
    void SetCustomProxyUsername(const QString& v) { FCustomProxyUsername = v; }
    void SetCustomProxyPassword(const QString& v) { FCustomProxyPassword = v; }
    bool FAutoStart = false;

    void Start();
    void AlsEMailSenden();
    void InDieZwischenablage();

    // The seconds a ping waits for its answer (tests shorten it).
    int PingSekunden = 2;

    QPlainTextEdit* edResult = nullptr;
    QPlainTextEdit* edHttp = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbEMail = nullptr;
    QPushButton* nbZwischenablage = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void zeile(const QString& text);
    void trenner();
    // Each step on its own: a failure is written into the protocol and the test goes on.
    void schritt(const std::function<void()>& arbeit);
    void ping(const QString& ziel);
    bool resolve(const QString& name);
    void proxyAnfrage(const QString& proxy, int port, const QString& user, const QString& passwort, const QString& host);
    void updateListe(const QString& proxy, int port, bool mitDisconnect);
    void clientEinrichten(THttpClientCurl& c) const;

    bool FUseCustomProxy = false;
    QString FCustomProxyServer;
    int FCustomProxyPort = 0;
    QString FCustomProxyUsername;
    QString FCustomProxyPassword;
    TUpdateServerEinstellung fServer;
};
