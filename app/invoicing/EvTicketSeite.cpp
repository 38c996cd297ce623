#include "app/invoicing/EvTicketSeite.h"

#include "app/invoicing/EvOnline.h"
#include "app/services/FOTRSBrowserFrm.h"
#include "base/utils/GuardedValue.h"

#include <QtNetwork/QAuthenticator>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInfo>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Loads without a network request of their own (the empty page, inline data of the page).
bool ohneNetz(const QUrl& url)
{
    const QString s = url.scheme();
    return s == QLatin1String("about") || s == QLatin1String("data") || s == QLatin1String("blob");
}

// The engine's sandbox refuses to start for root (a container, a service account): there the
// engine runs without it; every other user keeps it.
void sandboxFuerRootAus()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

// A page that opens no windows and goes nowhere but to the ticket server.
class TTicketPage : public QWebEnginePage {
public:
    TTicketPage(QWebEngineProfile* profil, QObject* parent, std::function<QUrl()> herkunft)
        : QWebEnginePage(profil, parent), fHerkunft(std::move(herkunft))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return ohneNetz(url) || TEvTicketSeite::GleicheHerkunft(url, fHerkunft());
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    std::function<QUrl()> fHerkunft;
};

} // namespace

// Every request of the page (documents, frames, scripts, images, style sheets, connections)
// passes here: only those to the ticket server's origin go out.
class TEvTicketSeite::TFilter : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!ohneNetz(url) && !GleicheHerkunft(url, Herkunft()))
            info.block(true);
    }
    QUrl Herkunft() const { return fHerkunft.Get(); }
    void SetHerkunft(const QUrl& url) { fHerkunft.Set(url); }

private:
    // read where the engine asks, set by the window
    TGuardedValue<QUrl> fHerkunft;
};

TEvTicketSeite::TEvTicketSeite(QWidget* parent) : QWidget(parent), fFilter(std::make_unique<TFilter>())
{
    setObjectName(QStringLiteral("pnTickets"));
    fLayout = new QVBoxLayout(this);
    fLayout->setContentsMargins(0, 0, 0, 0);
    hide();
}

TEvTicketSeite::~TEvTicketSeite()
{
    // the page goes before its profile, the profile before the filter it calls
    delete fView;
    fView = nullptr;
    fProfil.reset();
}

bool TEvTicketSeite::GleicheHerkunft(const QUrl& a, const QUrl& b)
{
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
        return false;
    const QString s = a.scheme().toLower();
    const int standard = s == QLatin1String("https") ? 443 : s == QLatin1String("http") ? 80 : -1;
    return s == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(standard) == b.port(standard);
}

QUrl TEvTicketSeite::Herkunft() const { return fFilter->Herkunft(); }

void TEvTicketSeite::browserAnlegen()
{
    sandboxFuerRootAus();
    // a profile without a name keeps nothing on disk: no cookies, cache or history of the
    // customers' pages outlive the window
    fProfil = std::make_unique<QWebEngineProfile>();
    fProfil->setUrlRequestInterceptor(fFilter.get());
    fProfil->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    fProfil->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* e = fProfil->settings();
    e->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    e->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    e->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    e->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    e->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    e->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    e->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    fView = new QWebEngineView(this);
    fView->setObjectName(QStringLiteral("WebBrowser1"));
    auto* page = new TTicketPage(fProfil.get(), fView, [this] { return Herkunft(); });
    fView->setPage(page);
    connect(page, &QWebEnginePage::authenticationRequired, this, [this](const QUrl& url, QAuthenticator* a) { anmelden(url, a); });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* a, const QString&) { *a = QAuthenticator(); });
    connect(page, &QWebEnginePage::featurePermissionRequested, page, [page](const QUrl& origin, QWebEnginePage::Feature f) {
        page->setFeaturePermission(origin, f, QWebEnginePage::PermissionDeniedByUser);
    });
    fLayout->addWidget(fView);
}

void TEvTicketSeite::anmelden(const QUrl& url, QAuthenticator* zugang)
{
    // only the ticket server gets the user's login, and for each address once: the server asking
    // again has refused it
    if (!GleicheHerkunft(url, Herkunft()) || fAngemeldet.contains(url)) {
        *zugang = QAuthenticator();
        return;
    }
    fAngemeldet.insert(url);
    const auto [login, passwort] = TfrmOTRSBrowser::Zugang();
    zugang->setUser(login);
    zugang->setPassword(passwort);
}

void TEvTicketSeite::Zeigen(const QString& ktonr)
{
    const QString link = ktonr.isEmpty() ? QString() : EvOnline::Link(QStringLiteral("OTRSKundenTicketInfo"), ktonr);
    // a login written into the link would stand in the browser's address and history
    const QUrl url = QUrl(link).adjusted(QUrl::RemoveUserInfo);
    fAngemeldet.clear();
    if (link.isEmpty()) {
        fFilter->SetHerkunft(QUrl());
        if (fView)
            fView->setUrl(QUrl(QStringLiteral("about:blank")));
        setVisible(fView != nullptr);
        return;
    }
    if (!fView)
        browserAnlegen();
    fFilter->SetHerkunft(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
    show();
    fView->setUrl(url);
}
