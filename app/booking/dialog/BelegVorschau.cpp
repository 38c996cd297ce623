/*
 * Shows pages fetched over HTTP, one blocking request per load. Navigate and clicked links pass
 * BeforeNavigate before laden fetches; Refresh goes straight to laden, since fUrl holds only
 * addresses let through earlier. A bad status or a caught Exception becomes a page too, so the
 * callbacks run in the same order.
 */
#include "app/booking/dialog/BelegVorschau.h"

#include "app/services/FHttpFileDownloadClient.h"

#include <QtCore/QUrl>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

TBelegVorschauBrowser::TBelegVorschauBrowser(QWidget* parent) : QWidget(parent), fAnzeige(new QTextBrowser(this))
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(fAnzeige);
    // Links are navigations of the page: the dialog decides on them.
    fAnzeige->setOpenLinks(false);
    fAnzeige->setOpenExternalLinks(false);
    connect(fAnzeige, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkGeklickt(url); });
}

void TBelegVorschauBrowser::Navigate(const QString& url)
{
    if (BeforeNavigate && !BeforeNavigate(url))
        return;
    laden(url);
}

void TBelegVorschauBrowser::Refresh()
{
    if (!fUrl.isEmpty())
        laden(fUrl);
}

void TBelegVorschauBrowser::linkGeklickt(const QUrl& url)
{
    // Relative links need the page's address: on /a/b.html, c.html becomes /a/c.html.
    Navigate(QUrl(fUrl).resolved(url).toString());
}

void TBelegVorschauBrowser::laden(const QString& url)
{
    // Stored before the fetch, so Refresh can retry a page that failed.
    fUrl = url;
    fReadyState = 1;
    if (DownloadBegin)
        DownloadBegin();
    QString html;
    try {
        THttpClientCurl http(QByteArrayLiteral("Veltara Belegvorschau"));
        const THttpClientAntwort antwort = http.Get(url);
        // A 404 gives a page titled notfound with 404 as its text, and TitleChange reports that
        // title.
        html = antwort.Status == 200 ? QString::fromUtf8(antwort.Body)
                                     : QStringLiteral("<html><head><title>notfound</title></head><body>%1</body></html>")
                                           .arg(antwort.Status);
    } catch (const Exception& e) {
        html = QStringLiteral("<html><head><title>notfound</title></head><body>") + e.Message().toHtmlEscaped()
            + QStringLiteral("</body></html>");
    }
    fAnzeige->setHtml(html);
    if (DownloadComplete)
        DownloadComplete();
    if (NavigateComplete)
        NavigateComplete();
    if (TitleChange)
        TitleChange(fAnzeige->documentTitle());
    // Set before DocumentComplete, whose handler thus reads 4; the earlier callbacks still read 1.
    fReadyState = 4;
    if (DocumentComplete)
        DocumentComplete();
}
