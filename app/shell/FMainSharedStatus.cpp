/*
 * Computes the layout of a six-panel status bar, paints the client area's background and builds
 * the title and panel texts. The namespace functions keep no state apart from two replaceable
 * function objects, HintergrundQuelle and AdresseOeffnen. TMainStatusBar owns the panel widths and
 * texts and sends width changes through PanelNullAnpassen, so panel 0 absorbs what the other
 * panels leave. Painting and hit testing both add up the same widths from the left. A double click
 * is only reported as a panel number, which DoppelklickAufPanel can turn into a request.
 */
#include "app/shell/FMainSharedStatus.h"

#include <QtGui/QDesktopServices>

#include "base/forms/DynImageStore.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace FMainSharedStatus {

TPanelWidths DesignedWidths()
{
    return {215, 0, 96, 200, 200, 0};
}

// Changes widths in place. With the designed widths and a 700 pixel bar the others need 496, so
// panel 0 gets 204. At 600 pixels only 104 are free and 16 are missing; panel 4 alone is wide
// enough to give, drops to 184, and panel 0 gets 120.
void PanelNullAnpassen(TPanelWidths& widths, int barWidth, int scale)
{
    int w = 120;
    if (scale != 100 && scale > 0)
        w = 120 * scale / 100;
    int others = 0;
    for (int i = 1; i < PanelCount; ++i)
        others += widths[size_t(i)];
    const int free = barWidth - others;
    if (free < w) {
        const int c = w - free;
        // Date, time and client stay whole; the others give way.
        const int shrinkable[] = {1, 4, 5};
        int n = 0;
        for (int i : shrinkable)
            if (widths[size_t(i)] > c + 20)
                ++n;
        // A panel gives only when it is wider than share + 20, so one that gives always keeps more
        // than 20 pixels.
        const int share = n > 0 ? c / n : c;
        for (int i : shrinkable)
            if (widths[size_t(i)] > share + 20)
                widths[size_t(i)] -= share;
        widths[0] = w;
    } else {
        widths[0] = free;
    }
    // Matters only for scales below 84: at 80 the minimum w is 96 and is raised to 100 here.
    if (widths[0] < 100)
        widths[0] = 100;
}

QString ZeitText(const QDateTime& now)
{
    return now.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// Both parts are rounded separately: scale 150 gives {30, 2}, because 1.5 rounds up.
QPoint UpdateTextOffset(int scale)
{
    if (scale == 0 || scale == 100)
        return {20, 1};
    return {int(std::lround(scale * 20.0 / 100.0)), int(std::lround(scale / 100.0))};
}

QRect BildRechteck(QSize picture, QSize area, int darstellungsArt)
{
    // Also keeps the proportions below from dividing by a zero height.
    if (picture.isEmpty() || area.isEmpty())
        return {};
    if (darstellungsArt == 0) {
        // Offsets rounded up, as an odd remainder puts the extra pixel on the left and top.
        const int x = int(std::ceil((area.width() - picture.width()) / 2.0));
        const int y = int(std::ceil((area.height() - picture.height()) / 2.0));
        return QRect(QPoint(x, y), picture);
    }
    const double pr = double(picture.width()) / picture.height();
    const double ar = double(area.width()) / area.height();
    // Picture 800x400 in area 400x300: the area is narrower (1.33 against 2). Kind 1 gives 400x200
    // at (0, 50); a covering kind gives 600x300 at (-100, 0), cut off at both sides.
    const bool areaNarrower = ar <= pr;  // relatively narrower or equal
    QSize s;
    if (darstellungsArt == 1)
        s = areaNarrower ? QSize(area.width(), int(std::lround(area.width() / pr)))
                         : QSize(int(std::lround(area.height() * pr)), area.height());
    else
        s = areaNarrower ? QSize(int(std::lround(area.height() * pr)), area.height())
                         : QSize(area.width(), int(std::lround(area.width() / pr)));
    return QRect(QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

// Returned by reference so that a caller can assign the source. It starts empty, and calling an
// empty std::function throws, so test it first.
std::function<THintergrund()>& HintergrundQuelle()
{
    static std::function<THintergrund()> fn;
    return fn;
}

std::function<void(const QUrl&)>& AdresseOeffnen()
{
    static std::function<void(const QUrl&)> fn = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return fn;
}

namespace {

QColor HintergrundStoreFarbe(int group, uint32_t id, const QColor& def)
{
    return ColorToQColor(TDynImageStore::GetGlb()->GetColorByID(group, id, QColorToColor(def)));
}

// A note drawn twice, shadow first, so it stays readable on any picture.
void HintergrundHinweis(QPainter& p, const QRect& clip, int pointSize, QPoint at, const QString& text)
{
    QFont f = p.font();
    // Set before save(), so the size stays on the painter after restore(); each note therefore
    // sets its own.
    f.setPointSize(pointSize);
    p.setFont(f);
    p.save();
    p.setClipRect(clip);
    const QRect box(at, QSize(clip.width(), clip.height()));
    p.setPen(HintergrundStoreFarbe(2, 8, Qt::black));
    p.drawText(box.translated(2, 2), Qt::AlignLeft | Qt::AlignTop, text);
    p.setPen(HintergrundStoreFarbe(2, 7, Qt::white));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    p.restore();
}

} // namespace

QRect LogoRechteck(QSize area, QSize logo)
{
    return QRect(QPoint(8, area.height() - logo.height() - 8), logo);
}

// The order is the stacking order: fill, picture, logo, frame, then the notes on top. A new QImage
// has undefined pixels, so the fill has to cover the whole area first.
QImage HintergrundMalen(QSize area, const THintergrund& h)
{
    QImage img(area, QImage::Format_ARGB32_Premultiplied);
    if (area.isEmpty())
        return img;
    QPainter p(&img);
    QColor fill = HintergrundStoreFarbe(1, 23, QColor(0x5A, 0x6E, 0x8C));
    if (h.MandantOffen && h.FarbeAktiv && h.Farbe.isValid())
        fill = h.Farbe;
    p.fillRect(QRect(QPoint(0, 0), area), fill);
    if (h.MandantOffen && h.BildAktiv && !h.Bild.isNull()) {
        const QRect r = BildRechteck(h.Bild.size(), area, h.BildDarstellungsArt);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, h.Bild);
    }
    int logoTop = area.height();
    if (!h.Logo.isNull()) {
        const QRect logo = LogoRechteck(area, h.Logo.size());
        logoTop = logo.top();
        p.drawImage(logo.topLeft(), h.Logo);
    }
    p.setPen(ColorToQColor(HintergrundRahmenFarbe));
    p.drawRect(0, 0, area.width() - 1, area.height() - 1);
    // The notes are clipped above the logo. A logo taller than the area has a negative top, which
    // becomes a height of 0; without a logo the whole height is free.
    const QRect aboveLogo(0, 0, area.width(), qMax(logoTop, 0));
    if (h.Replikat) {
        QString text = QStringLiteral("Replikat!");
        if (h.MandantOffen)
            text += u'\n' + h.Matchcode + u'\n' + h.Bezeichnung;
        HintergrundHinweis(p, aboveLogo, 64, QPoint(16, 16), text);
    }
    if (h.NurLesen)
        HintergrundHinweis(p, aboveLogo, 34, QPoint(16, 56), QStringLiteral("Auswertungsbenutzer"));
    return img;
}

QString AnwendungsTitel(const QString& savedTitle, int mandantNr, const QString& matchcode, const QString& login)
{
    return QStringLiteral("%1 [%2 %3 | %4]").arg(savedTitle).arg(mandantNr).arg(matchcode, login);
}

QString MandantPanelText(int mandantNr, const QString& matchcode)
{
    return QStringLiteral("Mandant: %1 %2").arg(mandantNr).arg(matchcode);
}

QString BenutzerPanelText(const QString& login)
{
    return QStringLiteral("Benutzer: %1").arg(login);
}

} // namespace FMainSharedStatus

TMainStatusBar::TMainStatusBar(QWidget* parent)
    : QWidget(parent)
    , m_widths(FMainSharedStatus::DesignedWidths())
{
    setObjectName(QStringLiteral("stInfo"));
    setFixedHeight(fontMetrics().height() + 8);
}

void TMainStatusBar::SetPanelText(int i, const QString& text)
{
    m_texts.at(size_t(i)) = text;
    update();
}

// A width set for panel 0 does not last, since it is recomputed at once. An index outside 0 to 5
// throws from at().
void TMainStatusBar::SetPanelWidth(int i, int width)
{
    m_widths.at(size_t(i)) = width;
    FMainSharedStatus::PanelNullAnpassen(m_widths, this->width(), m_scale);
    update();
}

// Can be called more often than once a minute: the text has no seconds, so a repaint follows only
// when the minute changes.
bool TMainStatusBar::ZeitAnzeigen(const QDateTime& now)
{
    const QString t = FMainSharedStatus::ZeitText(now);
    if (t == m_texts[2])
        return false;
    SetPanelText(2, t);
    ++m_timeWrites;
    return true;
}

void TMainStatusBar::SetMandantFarbe(const QColor& c)
{
    m_mandantFarbe = c;
    update();
}

// A panel of width 0 is never hit. With the designed widths x = 214 is panel 0 and x = 215 already
// panel 2.
int TMainStatusBar::PanelAt(int x) const
{
    int left = 0;
    for (int i = 0; i < FMainSharedStatus::PanelCount; ++i) {
        left += m_widths[size_t(i)];
        if (x < left)
            return i;
    }
    return -1;
}

TMainStatusBar::TDoppelklick TMainStatusBar::DoppelklickAuf(int x) const { return DoppelklickAufPanel(PanelAt(x)); }

TMainStatusBar::TDoppelklick TMainStatusBar::DoppelklickAufPanel(int p)
{
    if (p == 0)
        return dkSystemInfo;
    if (p == 2 || p == 3)
        return dkNeuAnmeldenMandant;
    if (p == 1)
        return dkNichts;
    return dkNeuAnmelden;
}

void TMainStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    int left = 0;
    for (int i = 0; i < FMainSharedStatus::PanelCount; ++i) {
        const int w = m_widths[size_t(i)];
        if (w <= 0)
            continue;
        const QRect r(left, 0, w, height());
        if (i == 3 && m_mandantFarbe.isValid())
            p.fillRect(r, m_mandantFarbe);
        p.drawText(r.adjusted(2, 0, -2, 0), (i == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter),
                   m_texts[size_t(i)]);
        p.drawLine(r.topRight(), r.bottomRight());
        left += w;
    }
}

void TMainStatusBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The scale is read only here and in SetPanelWidth, so a value from SetScale takes effect at
    // the next of these calls.
    FMainSharedStatus::PanelNullAnpassen(m_widths, width(), m_scale);
}

void TMainStatusBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit Doppelklick(PanelAt(int(e->position().x())));
}
