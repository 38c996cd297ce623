#pragma once
// The screen preview: pages of a report engine's page cache, page x/y in the status bar,
// navigation, zoom, and clickable links. A link that begins with "-" calls a public function of
// the action manager through the installed hook; any other link opens with the desktop.

#include "report/ReportEngine.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class TPreviewPage;

class TfmPreview : public QDialog {
    Q_OBJECT
public:
    TfmPreview(TReportEngine& engine, QWidget* parent = nullptr);
    ~TfmPreview() override;

    // Prepares the engine and shows page 1; false (with the error shown) when it fails.
    bool Start(const TPrintOptions& options, QString* error = nullptr);
    int CurrentPage() const { return fPage; }
    int PageCount() const;
    void GotoPage(int pageNo);
    QString StatusText() const; // "Seite x/y"
    const std::vector<TLinkArea>& Links() const;
    void ClickLink(const QString& link);
    // A click on an editable text: the generated pages are dropped and the page is generated anew.
    void ClickEditable();
    int Regenerations() const { return fRegenerations; }

    // How wide the pages show: fitted to the window's width (the whole-width mode), or in a
    // window of a given width for portrait and for landscape pages; 100 % otherwise.
    void SetGanzeBreite(bool an);
    void SetBenutzerbreite(int hochformat, int querformat);
    // Screen pixels per micrometre of the page.
    double Zoom() const;

    // "-Name,arg1,...": function name and up to five text arguments (the action manager's
    // public functions). Returns false when the function failed or is unknown.
    using TActionCall = std::function<bool(const QString& name, const QStringList& args)>;
    static void SetActionHook(TActionCall hook);
    // Opening other links (the desktop's URL handler by default).
    static void SetUrlHook(std::function<void(const QString&)> hook);
    // "Drucken" in the preview hands the report to the print chain (its print dialog and media).
    static void SetPrintHook(std::function<void(TfmPreview&)> hook);
    TReportEngine& Engine() const { return fEngine; }
    // Splits a "-" link: false when it is no action link or has more than six items.
    static bool SplitActionLink(const QString& link, QString& name, QStringList& args);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PrintClicked();
    TReportEngine& fEngine;
    int fPage = 1;
    QLabel* fStatus = nullptr;
    QScrollArea* fScroll = nullptr;
    TPreviewPage* fView = nullptr;
    int fRegenerations = 0;
    bool fGanzeBreite = false;
    int fBreiteHoch = 0, fBreiteQuer = 0;
    double fSeitenbreite = 0, fSeitenhoehe = 0; // micrometres, of the page shown
};
