#pragma once
// The embedded browser of the booking dialog's document preview: it shows one page of the
// archive or the workflow server, fetched anew each time (no history, no cache), and reports
// its navigation so that the dialog can refuse every other address.

#include <QtWidgets/QWidget>

#include <functional>

class QTextBrowser;
class QUrl;

class TBelegVorschauBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TBelegVorschauBrowser(QWidget* parent = nullptr);

    // Asks BeforeNavigate first; a refused address is not fetched.
    void Navigate(const QString& url);
    // The page shown, fetched again.
    void Refresh();
    // 4 once a page is complete, 0 before the first.
    int ReadyState() const { return fReadyState; }
    QString Url() const { return fUrl; }
    QTextBrowser* Anzeige() const { return fAnzeige; }

    // False cancels the navigation.
    std::function<bool(const QString& url)> BeforeNavigate;
    std::function<void()> DownloadBegin;
    std::function<void()> DownloadComplete;
    std::function<void()> NavigateComplete;
    std::function<void()> DocumentComplete;
    std::function<void(const QString& title)> TitleChange;

private:
    void laden(const QString& url);
    void linkGeklickt(const QUrl& url);
    QTextBrowser* fAnzeige;
    QString fUrl;
    int fReadyState = 0;
};
