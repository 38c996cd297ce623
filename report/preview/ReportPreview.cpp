/*
 * Shows a prepared report page by page in a dialog and reacts to clicks on the areas that painting
 * reports as links. Page changes run through GotoPage, which clamps the number, stores the paper
 * size and hands the page to the view; the view in turn asks the dialog for the zoom, so the size
 * has to be stored first. Painting fills the link areas, and mouse handling looks them up and
 * passes a hit back to the dialog. Start has to succeed before there are pages to show. Printing,
 * actions and URLs go out through hooks shared by all previews.
 */
#include "report/preview/ReportPreview.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {
TfmPreview::TActionCall gActionHook;
std::function<void(const QString&)> gUrlHook;
std::function<void(TfmPreview&)> gPrintHook;
constexpr double kZoom = 96.0 / 25400.0; // screen pixels per micrometre at 100 %
} // namespace

class TPreviewPage : public QWidget {
public:
    explicit TPreviewPage(TfmPreview* owner) : QWidget(owner), fOwner(owner) { setMouseTracking(true); }
    void SetPage(const TReportPage* page)
    {
        // Only the pointer is kept and paintEvent reads through it later, so the page must stay
        // alive until the next SetPage.
        fPage = page;
        fLinks.clear();
        // At 100 % a page 210000 micrometres wide gives 793.7, cut to 793, plus 1 = 794 pixels.
        if (page)
            setFixedSize(int(double(page->paperWidth) * fOwner->Zoom()) + 1, int(double(page->paperHeight) * fOwner->Zoom()) + 1);
        update();
    }
    const std::vector<TLinkArea>& Links() const { return fLinks; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The areas are in widget pixels at the current zoom, so each paint collects them anew.
        fLinks.clear();
        if (fPage)
            PaintPage(p, *fPage, fOwner->Zoom(), true, &fLinks);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        setCursor(AreaAt(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const TLinkArea* a = AreaAt(e->position());
        if (e->button() != Qt::LeftButton || !a)
            return;
        if (a->editable) {
            fOwner->ClickEditable();
            return;
        }
        // Copied because the click may lead to a repaint, which clears fLinks and leaves the area
        // pointer dangling.
        const QString link = a->link;
        fOwner->ClickLink(link);
    }

private:
    // Where areas overlap, the first one in the list wins. The result is valid only until the next
    // paint or SetPage.
    const TLinkArea* AreaAt(QPointF pt) const
    {
        for (const TLinkArea& l : fLinks)
            if (QRectF(l.x, l.y, l.w, l.h).contains(pt))
                return &l;
        return nullptr;
    }
    // Kept beside the parent pointer because QScrollArea::setWidget gives the widget a new parent.
    TfmPreview* fOwner;
    const TReportPage* fPage = nullptr;
    std::vector<TLinkArea> fLinks;
};

TfmPreview::TfmPreview(TReportEngine& engine, QWidget* parent) : QDialog(parent), fEngine(engine)
{
    setWindowTitle(QStringLiteral("Vorschau"));
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* first = new QPushButton(QStringLiteral("|<"), this);
    auto* prev = new QPushButton(QStringLiteral("<"), this);
    auto* next = new QPushButton(QStringLiteral(">"), this);
    auto* last = new QPushButton(QStringLiteral(">|"), this);
    auto* print = new QPushButton(QStringLiteral("Drucken..."), this);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    fStatus = new QLabel(this);
    for (QPushButton* b : {first, prev, next, last})
        bar->addWidget(b);
    bar->addWidget(fStatus);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(close);
    v->addLayout(bar);
    fScroll = new QScrollArea(this);
    fView = new TPreviewPage(this);
    fScroll->setWidget(fView);
    fScroll->setAlignment(Qt::AlignHCenter);
    fScroll->installEventFilter(this);
    v->addWidget(fScroll);
    connect(first, &QPushButton::clicked, this, [this] { GotoPage(1); });
    connect(prev, &QPushButton::clicked, this, [this] { GotoPage(fPage - 1); });
    connect(next, &QPushButton::clicked, this, [this] { GotoPage(fPage + 1); });
    connect(last, &QPushButton::clicked, this, [this] { GotoPage(PageCount()); });
    connect(print, &QPushButton::clicked, this, &TfmPreview::PrintClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Push buttons in a dialog are auto-default, so Enter would otherwise press one of them.
    for (QPushButton* b : {first, prev, next, last, print, close})
        b->setAutoDefault(false);
    resize(900, 1000);
}

TfmPreview::~TfmPreview() = default;

bool TfmPreview::Start(const TPrintOptions& options, QString* error)
{
    TPrintOptions o = options;
    // Set on a copy, so the caller's options stay as they were.
    o.toScreen = true;
    QString err;
    if (!fEngine.Prepare(o, &err)) {
        if (error)
            *error = err;
        return false;
    }
    // A report without pages still counts as started; GotoPage then returns without showing
    // anything.
    GotoPage(1);
    return true;
}

int TfmPreview::PageCount() const { return fEngine.PageCount(); }

void TfmPreview::SetGanzeBreite(bool an)
{
    fGanzeBreite = an;
    GotoPage(fPage);
}

void TfmPreview::SetBenutzerbreite(int hochformat, int querformat)
{
    fBreiteHoch = hochformat;
    fBreiteQuer = querformat;
    GotoPage(fPage);
}

double TfmPreview::Zoom() const
{
    if (!fGanzeBreite || fSeitenbreite <= 0)
        return kZoom;
    // The page fills the visible width, beside the scroll bar down when it is taller than the
    // window; no scroll bar across.
    const QRect frei = fScroll->contentsRect();
    // A frame 900 wide and high and a page of 210000 x 297000 give 898 / 210000 = 0.004276. The
    // height would be 1270 pixels, more than 898, so the scroll bar's width comes off as well. The
    // two spare pixels cover the one that SetPage adds.
    double z = double(frei.width() - 2) / fSeitenbreite;
    if (fSeitenhoehe * z > frei.height() - 2)
        z = double(frei.width() - 2 - fScroll->verticalScrollBar()->sizeHint().width()) / fSeitenbreite;
    // A very narrow window can make the result zero or negative; the 100 % zoom then stands in.
    return z > 0 ? z : kZoom;
}

void TfmPreview::resizeEvent(QResizeEvent* e) { QDialog::resizeEvent(e); }

bool TfmPreview::eventFilter(QObject* watched, QEvent* e)
{
    // The scroll area has its new size only after the window's: the fitted page follows it.
    if (watched == fScroll && e->type() == QEvent::Resize && fGanzeBreite && PageCount() > 0)
        fView->SetPage(fEngine.GetPage(fPage));
    return QDialog::eventFilter(watched, e);
}

void TfmPreview::GotoPage(int pageNo)
{
    const int n = PageCount();
    if (n == 0)
        return;
    // The return above guarantees n >= 1, which std::clamp needs for valid bounds. With 5 pages, 0
    // becomes 1 and 6 becomes 5, so the buttons and keys need no checks of their own.
    fPage = std::clamp(pageNo, 1, n);
    const TReportPage* p = fEngine.GetPage(fPage);
    fSeitenbreite = p ? double(p->paperWidth) : 0;
    fSeitenhoehe = p ? double(p->paperHeight) : 0;
    // A user's width for the page's orientation sizes the window.
    if (p && (fBreiteHoch > 0 || fBreiteQuer > 0)) {
        // A square page counts as upright. A width of 0 or less leaves the window as it is.
        const int b = p->paperWidth > p->paperHeight ? fBreiteQuer : fBreiteHoch;
        if (b > 0 && b != width())
            resize(b, height());
    }
    fView->SetPage(p);
    // Paints at once if visible, so Links() already matches the new page on return.
    fView->repaint();
    fStatus->setText(StatusText());
}

QString TfmPreview::StatusText() const
{
    return QStringLiteral("Seite %1/%2").arg(fPage).arg(PageCount());
}

const std::vector<TLinkArea>& TfmPreview::Links() const { return fView->Links(); }

void TfmPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: GotoPage(fPage + 1); return;
    case Qt::Key_PageUp: GotoPage(fPage - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) { GotoPage(1); return; }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) { GotoPage(PageCount()); return; }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

void TfmPreview::SetPrintHook(std::function<void(TfmPreview&)> hook) { gPrintHook = std::move(hook); }

void TfmPreview::PrintClicked()
{
    if (!gPrintHook) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Das Drucken aus der Vorschau ist noch nicht verfügbar."));
        return;
    }
    gPrintHook(*this);
}

void TfmPreview::ClickEditable()
{
    // Clearing comes first so that GotoPage asks the engine for the page afresh instead of showing
    // the cached one.
    fEngine.ClearCache();
    ++fRegenerations;
    GotoPage(fPage);
}

void TfmPreview::SetActionHook(TActionCall hook) { gActionHook = std::move(hook); }
void TfmPreview::SetUrlHook(std::function<void(const QString&)> hook) { gUrlHook = std::move(hook); }

// Splits "-Name,arg,..." into a name and up to five arguments. "-Open,12,," gives Open with [12],
// while "-Open,,5" keeps the inner gap as ["", "5"]. Name and args may already be overwritten when
// an empty name makes it return false.
bool TfmPreview::SplitActionLink(const QString& link, QString& name, QStringList& args)
{
    if (!link.startsWith(QLatin1Char('-')))
        return false;
    QStringList items = link.mid(1).split(QLatin1Char(','));
    while (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    if (items.isEmpty() || items.size() > 6)
        return false;
    name = items.takeFirst();
    args = items;
    return !name.isEmpty();
}

void TfmPreview::ClickLink(const QString& link)
{
    // The leading dash alone decides between action and URL; a malformed action is dropped
    // silently and never opened as a URL.
    if (link.startsWith(QLatin1Char('-'))) {
        QString name;
        QStringList args;
        if (!SplitActionLink(link, name, args))
            return;
        if (!gActionHook) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("Die Funktion %1 ist noch nicht verfügbar.").arg(name));
            return;
        }
        if (!gActionHook(name, args))
            QMessageBox::warning(this, windowTitle(), QStringLiteral("Die Funktion %1 ist fehlgeschlagen.").arg(name));
        return;
    }
    if (gUrlHook)
        gUrlHook(link);
    else
        QDesktopServices::openUrl(QUrl::fromUserInput(link));
}
