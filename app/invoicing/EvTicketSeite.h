#pragma once
// The shown customer's page of the ticket system inside the in-house administration: the link
// of the program ini ([EV] "OTRSKundenTicketInfo", the account number for its "%s"), logged in
// as the current user when the server asks for it. The page loads from that server's origin
// only; nothing it names elsewhere is fetched, opened or navigated to.

#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <memory>

class QAuthenticator;
class QVBoxLayout;
class QWebEngineProfile;
class QWebEngineView;

class TEvTicketSeite : public QWidget {
    Q_OBJECT
public:
    explicit TEvTicketSeite(QWidget* parent = nullptr);
    ~TEvTicketSeite() override;

    // The account's page; an empty account or no valid link empties the browser.
    void Zeigen(const QString& ktonr);

    // The browser, made at the first page a link gives; null until then.
    QWebEngineView* WebBrowser1() const { return fView; }
    // The origin the shown page may load from; empty while no page is shown.
    QUrl Herkunft() const;

    // Scheme, host and port (a missing port as the scheme's own) are the same.
    static bool GleicheHerkunft(const QUrl& a, const QUrl& b);

    class TFilter;

private:
    void browserAnlegen();
    void anmelden(const QUrl& url, QAuthenticator* zugang);

    std::unique_ptr<TFilter> fFilter;
    std::unique_ptr<QWebEngineProfile> fProfil;
    QWebEngineView* fView = nullptr;
    QVBoxLayout* fLayout = nullptr;
    // the addresses the login was given for since the last customer: a refused login is not
    // sent again and again
    QSet<QUrl> fAngemeldet;
};
